#include "app/checkpoint_hookup.h"
#include "app/ending_from_outside.h"
#include "app/ending_signals.h"
#include "app/instance_check.h"
#include "app/program_windows.h"
#include "app/real_platform.h"
#include "layouts/ui/program_icon.h"
#include "meter/ui/main_window.h"
#include "platform/desktop_entry_id.h"
#include "platform/drive_folder.h"
#include "platform/posix/posix_state_file.h"
#include "platform/session_autostart.h"
#include "platform/x11/x11_display_check.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>

int main(int argc, char* argv[]) {
    // From here on this is the one running instance: it alone may touch the
    // checkpoint.
    if (int exitCode = 0; !mayRun(argc, argv, exitCode))
        return exitCode;
    ensureDefaultDrives();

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
    QApplication::setWindowIcon(programIcon());
    // The program ends when the user leaves through the main window, never
    // because some window happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    RealPlatform platform;
    const PlatformServices services = platform.services();
    PosixStateFile checkpoint(PosixStateFile::defaultPath(checkpointName));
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
    return QApplication::exec();
}
