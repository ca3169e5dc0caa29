#include "app/checkpoint_hookup.h"
#include "app/command_line.h"
#include "app/connection_log_hookup.h"
#include "app/connections_report.h"
#include "app/desktop_tray_hosts.h"
#include "app/ending_from_outside.h"
#include "app/ending_signals.h"
#include "app/instance_check.h"
#include "app/program_windows.h"
#include "app/real_platform.h"
#include "app/report_command.h"
#include "app/tray_and_alerts.h"
#include "journal/connection_log.h"
#include "journal/connection_recovery.h"
#include "layouts/forms/form.h"
#include "meter/ui/main_window.h"
#include "platform/desktop_entry_id.h"
#include "platform/drive_folder.h"
#include "platform/posix/posix_line_log.h"
#include "platform/posix/posix_state_file.h"
#include "platform/posix/two_slot_state_file.h"
#include "platform/session_autostart.h"
#include "platform/wine_drives.h"
#include "platform/x11/x11_display_check.h"
#include "platform/x11/x11_made_on_first_use.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Remembers that the Wayland notice was given, in the program's state folder.
const QString waylandNoticeName = QStringLiteral("wayland-notice");

// The commands that need no display. The one-instance lock is the meter's:
// a report also runs while the meter does.
int runCommand(const CommandLine& command, int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    switch (command.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::Report: {
        if (command.connections)
            return runConnectionsReport(command, SettingsFile(SettingsFile::defaultPath()),
                                        PosixStateFile::defaultPath(connectionLogName),
                                        QDate::currentDate(), stdout, stderr);
        // The meter's own checkpoint, read only: what it has not saved yet.
        const QString checkpointPath = PosixStateFile::defaultPath(checkpointName);
        TwoSlotStateFile checkpoint(checkpointPath);
        NoCheckpoint none;
        StateFile& unsaved =
            checkpointReadable(checkpointPath) ? static_cast<StateFile&>(checkpoint) : none;
        return runReport(command, SettingsFile(SettingsFile::defaultPath()),
                         DosPaths(DosPaths::defaultDriveFolder()), unsaved, QDate::currentDate(),
                         stdout, stderr);
    }
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "tarvio: %s Try 'tarvio --help'.\n", qPrintable(command.error));
        return command.alert ? alertErrorExitCode : usageExitCode;
    case CommandLine::Action::RunMeter:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The commands first: they need no display, and the one-instance lock is the meter's.
    const CommandLine command = parseCommandLine(argumentsOf(argc, argv));
    if (command.action != CommandLine::Action::RunMeter)
        return runCommand(command, argc, argv);

    // From here on this is the one running instance: it alone may touch the
    // checkpoint.
    if (int exitCode = 0; !mayRun(argc, argv, exitCode))
        return exitCode;
    // The meter sees the desktop through X11; without it there is nothing to meter.
    const QString noDisplay = x11UnavailableMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    // On Wayland with XWayland our own window must be an X11 window too, or the
    // walk would not see it and it could not be kept on top.
    useX11ForOwnWindows();
    // Qt paints into memory it shares with the X server and, before painting
    // there again, waits for the server to have read it: a round trip, and
    // wake-ups of two of our threads, on every tick. The few changed figures
    // cost less sent over the socket into a picture the server keeps.
    qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    // The name is the X11 window class too, which the desktop entry's
    // StartupWMClass matches; the desktop file name ties our windows to the entry.
    QApplication::setApplicationName(QStringLiteral("tarvio"));
    QApplication::setDesktopFileName(QLatin1String(desktopEntryId));
    // The program ends when the user leaves through the main window, never
    // because some window happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    // Only a start that goes on to its window makes the drives: one that ends
    // (no display, another instance) leaves every file as it was. The
    // recovery below may need them for the journal.
    const QString winePrefix = winePrefixDirectory();
    const DriveFolderSetup drives =
        setUpDriveFolder(DosPaths::defaultDriveFolder(), defaultDriveCDirectory(), winePrefix);

    X11WindowFramesOnFirstUse frames;
    RealPlatform platform;
    const PlatformServices services = platform.services();
    TwoSlotStateFile checkpoint(PosixStateFile::defaultPath(checkpointName));
    PosixLineLog connectionLog(PosixStateFile::defaultPath(connectionLogName));
    const QList<ConnectionRecord> unlogged = recoverConnections(checkpoint, connectionLog);
    const PeriodRecovery recovery = recoverEarlierRun(checkpoint, services, platform.settings());

    ProgramWindows windows(services, platform.settings(), SessionAutostart(),
                           ProgramModules::besideProgram(), &frames);
    // Before the checkpoint's handlers: a checkpoint written after a tick
    // holds only what the log has not taken.
    keepConnectionLog(windows, connectionLog, unlogged);
    CheckpointKeeper keeper(checkpoint);
    const QString checkpointFolder = QFileInfo(checkpoint.path()).absolutePath();
    keepPeriodInCheckpoint(windows, keeper, recovery, checkpointFolder);
    QObject::connect(&windows, &ProgramWindows::programEnded, &app,
                     [] { QCoreApplication::exit(0); });

    // A lost X connection ends the program inside Qt; the checkpoint holds the
    // period for the next start. Every other ending closes it as the window does.
    EndingFromOutside ending(windows.mainWindow());
    EndingSignals endingSignals;
    QObject::connect(&endingSignals, &EndingSignals::endRequested, &ending,
                     &EndingFromOutside::requestEnd);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &ending,
                     [&ending](QSessionManager&) { ending.requestEnd(); });

    windows.mainWindow().show();
    // After the main window is up, and only the first time for these folders.
    PosixStateFile ownDrivesTold(PosixStateFile::defaultPath(ownDrivesToldName));
    QTimer::singleShot(0, &windows.mainWindow(), [&services, &winePrefix, &ownDrivesTold, drives] {
        const QString driveFolder = DosPaths::defaultDriveFolder();
        if (ownDrivesMessageDue(ownDrivesTold, drives, driveFolder, winePrefix))
            services.dialogs.inform(ownDrivesBesideWineMessage(driveFolder, winePrefix));
    });
    // Once for good: a Wayland session's own windows are not metered where
    // the compositor does not list them.
    PosixStateFile waylandNoticeGiven(PosixStateFile::defaultPath(waylandNoticeName));
    if (const QString notice = waylandSessionNotice();
        !notice.isEmpty() && !platform.seesWaylandWindows() && !waylandNoticeGiven.read())
        QTimer::singleShot(0, &windows.mainWindow(), [&services, &waylandNoticeGiven, notice] {
            waylandNoticeGiven.replace(QByteArrayLiteral("given\n"));
            services.dialogs.inform(notice);
        });
    // The tray and the session bus come once the window is up, so that they
    // add nothing to the time until it shows.
    PosixStateFile alertsGiven(PosixStateFile::defaultPath(alertMemoryName));
    std::unique_ptr<TrayAndAlerts> trayAndAlerts;
    std::unique_ptr<DesktopTrayHosts> trayHosts;
    QTimer::singleShot(0, &windows, [&] {
        trayHosts = std::make_unique<DesktopTrayHosts>();
        TrayAndAlertsSetup setup;
        setup.trayHosts = trayHosts.get();
        setup.warnings = [&keeper, checkpointFolder] {
            return keeper.failing() ? QStringList{checkpointFailureLine(checkpointFolder)}
                                    : QStringList();
        };
        trayAndAlerts = std::make_unique<TrayAndAlerts>(windows, alertsGiven, std::move(setup));
    });
    const int exitCode = QApplication::exec();
    trayAndAlerts.reset(); // before the windows it watches
    return exitCode;
}
