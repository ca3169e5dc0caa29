#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvio"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarvio"));
    window.show();
    return QApplication::exec();
}
