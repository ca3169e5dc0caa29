#include "app/checkpoint_hookup.h"
#include "app/command_line.h"
#include "app/ending_from_outside.h"
#include "app/ending_signals.h"
#include "app/instance_check.h"
#include "app/program_windows.h"
#include "app/real_platform.h"
#include "app/report_command.h"
#include "app/tray_and_alerts.h"
#include "layouts/ui/form.h"
#include "meter/ui/main_window.h"
#include "meter/ui/tray_icon.h"
#include "platform/desktop_entry_id.h"
#include "platform/drive_folder.h"
#include "platform/posix/posix_state_file.h"
#include "platform/posix/two_slot_state_file.h"
#include "platform/session_autostart.h"
#include "platform/wine_drives.h"
#include "platform/x11/x11_display_check.h"
#include "platform/x11/x11_made_on_first_use.h"

#include <QApplication>
#include <QDate>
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
    case CommandLine::Action::Report:
        return runReport(command, SettingsFile(SettingsFile::defaultPath()),
                         DosPaths(DosPaths::defaultDriveFolder()), QDate::currentDate(), stdout,
                         stderr);
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "tarvio: %s Try 'tarvio --help'.\n", qPrintable(command.error));
        return usageExitCode;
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
    const QString winePrefix = winePrefixDirectory();
    const DriveFolderSetup drives =
        setUpDriveFolder(DosPaths::defaultDriveFolder(), defaultDriveCDirectory(), winePrefix);

    // The meter sees the desktop through X11; without it there is nothing to meter.
    const QString noDisplay = x11UnavailableMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    // On Wayland with XWayland our own window must be an X11 window too, or the
    // walk would not see it and it could not be kept on top.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    // The name is the X11 window class too, which the desktop entry's
    // StartupWMClass matches; the desktop file name ties our windows to the entry.
    QApplication::setApplicationName(QStringLiteral("tarvio"));
    QApplication::setDesktopFileName(QLatin1String(desktopEntryId));
    // The program ends when the user leaves through the main window, never
    // because some window happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    X11WindowFramesOnFirstUse frames;
    Form::useWindowFrames(&frames);
    RealPlatform platform;
    const PlatformServices services = platform.services();
    TwoSlotStateFile checkpoint(PosixStateFile::defaultPath(checkpointName));
    const PeriodRecovery recovery = recoverEarlierRun(checkpoint, services, platform.settings());

    ProgramWindows windows(services, platform.settings(), SessionAutostart());
    CheckpointKeeper keeper(checkpoint);
    keepPeriodInCheckpoint(windows, keeper, recovery);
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
    // Once per run, after the main window is up.
    if (drives == DriveFolderSetup::OwnBesideWine)
        QTimer::singleShot(0, &windows.mainWindow(), [&services, &winePrefix] {
            services.dialogs.inform(
                ownDrivesBesideWineMessage(DosPaths::defaultDriveFolder(), winePrefix));
        });
    // The tray and the session bus come once the window is up, so that they
    // add nothing to the time until it shows.
    PosixStateFile alertsGiven(PosixStateFile::defaultPath(alertMemoryName));
    std::unique_ptr<TrayAndAlerts> trayAndAlerts;
    QTimer::singleShot(0, &windows, [&] {
        TrayAndAlertsSetup setup;
        setup.withTray = TrayIcon::available();
        trayAndAlerts = std::make_unique<TrayAndAlerts>(windows, alertsGiven, std::move(setup));
    });
    const int exitCode = QApplication::exec();
    trayAndAlerts.reset(); // before the windows it watches
    return exitCode;
}
