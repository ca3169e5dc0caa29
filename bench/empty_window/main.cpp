// The yardstick of the start-up benchmark: an empty Qt Widgets window of the
// size given on the command line, started like the program (xcb platform).

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    if (arguments.size() >= 3)
        window.resize(arguments[1].toInt(), arguments[2].toInt());
    window.show();
    return QApplication::exec();
}
