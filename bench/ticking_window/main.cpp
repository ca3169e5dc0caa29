// The floor of the whole-program tick benchmark: the least a Qt Widgets
// window can do that shows a meter's figures and keeps them safe on disk.
// Every five seconds it sets three labels (the texts of a connect time, a
// band's time and a cost, each new) and writes a small record into a file
// made once, with one data sync, where the program keeps its checkpoint, so
// that the benchmark sees its ticks as it sees the program's. Titled as the
// program's main window, started like it (xcb platform, painting over the
// socket rather than through shared memory).

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

namespace {

QLabel* sunkenLabel(QWidget& window, int top) {
    auto* label = new QLabel(&window);
    label->setGeometry(8, top, 120, 22);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QString clockText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarvio"));
    window.resize(330, 110);
    QLabel* connectTime = sunkenLabel(window, 8);
    QLabel* bandTime = sunkenLabel(window, 40);
    QLabel* cost = sunkenLabel(window, 72);
    window.show();

    const QString folder = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/tarvio");
    QDir().mkpath(folder);
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/period.checkpoint")),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ftruncate(fd, 36864) != 0)
        return 1;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        connectTime->setText(clockText(ticks * 5));
        bandTime->setText(clockText(ticks * 5));
        cost->setText(QString::number(ticks * 0.01, 'f', 2));
        const QByteArray record = QByteArray::number(ticks).leftJustified(560, ' ');
        if (pwrite(fd, record.constData(), size_t(record.size()), ticks % 2 ? 4096 : 20480) < 0 ||
            fdatasync(fd) != 0)
            qWarning("the record was not written");
    });
    timer.start(5000);
    return QApplication::exec();
}
