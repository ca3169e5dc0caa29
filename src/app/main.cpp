#include "app/real_platform.h"
#include "meter/ui/main_window.h"
#include "platform/drive_folder.h"
#include "platform/single_instance.h"
#include "platform/wine_drives.h"
#include "platform/x11/x11_display_check.h"
#include "platform/x11/x11_window_frames.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Before any window or file: a second start ends here without a trace.
    SingleInstanceLock instance;
    if (instance.tryAcquire() == SingleInstanceLock::Result::HeldByAnother)
        return 0;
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
    QApplication::setApplicationName(QStringLiteral("tarvio"));
    // The program ends when the user leaves through the main window, never
    // because some window happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    X11WindowFrames frames;
    Form::useWindowFrames(&frames);
    RealPlatform platform;
    MainWindow window(platform.services());
    QObject::connect(&window, &MainWindow::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.show();
    // Once per run, after the main window is up.
    if (drives == DriveFolderSetup::OwnBesideWine)
        QTimer::singleShot(0, &window, [&platform, &winePrefix] {
            platform.services().dialogs.inform(
                ownDrivesBesideWineMessage(DosPaths::defaultDriveFolder(), winePrefix));
        });
    return QApplication::exec();
}
