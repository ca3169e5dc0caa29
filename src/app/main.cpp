#include "app/real_platform.h"
#include "layouts/ui/program_icon.h"
#include "meter/ui/main_window.h"
#include "platform/drive_folder.h"
#include "platform/single_instance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before any window or file: a second start ends here without a trace.
    SingleInstanceLock instance;
    if (instance.tryAcquire() == SingleInstanceLock::Result::HeldByAnother)
        return 0;
    ensureDefaultDrives();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvio"));
    QApplication::setWindowIcon(programIcon());
    // The program ends when the user leaves through the main window, never
    // because some window happened to close last.
    QApplication::setQuitOnLastWindowClosed(false);

    RealPlatform platform;
    MainWindow window(platform.services());
    QObject::connect(&window, &MainWindow::programEnded, &app, [] { QCoreApplication::exit(0); });
    window.show();
    return QApplication::exec();
}
