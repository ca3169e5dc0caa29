// Shows the main window and the three windows of the special frame as the
// program does, framed through our own window frames, and then, on a line
// "again" on its standard input, minimizes the explanation window and shows
// it again through its slot. It ends when its input ends.

#include "layouts/forms/form_slot.h"
#include "layouts/window_layouts.h"
#include "platform/x11/x11_window_frames.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    X11WindowFrames frames;
    const auto formOf = [&frames](const WindowLayout& layout) {
        return [&frames, &layout] { return std::make_unique<Form>(layout, nullptr, &frames); };
    };

    FormSlot<Form> mainWindow(formOf(mainWindowLayout()));
    FormSlot<Form> info(formOf(infoLayout()));
    FormSlot<Form> explain(formOf(explainLayout()));
    FormSlot<Form> help(formOf(helpLayout()));
    mainWindow.show();
    info.show();
    explain.show();
    help.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t got = read(STDIN_FILENO, line, sizeof line);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        explain.get()->showMinimized();
        QTimer::singleShot(500, [&] {
            mainWindow.show(); // something else on top meanwhile
            explain.show();
        });
    });
    return QApplication::exec();
}
