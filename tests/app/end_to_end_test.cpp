#include "settings/settings_file.h"
#include "x_test_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// The real program on a throw-away X server, driven from the keyboard.

namespace {

constexpr xcb_keysym_t keyS = 's';
constexpr xcb_keysym_t keyE = 'e';
constexpr xcb_keysym_t keySpace = ' ';
constexpr xcb_keysym_t keyReturn = 0xff0d;

void ensureCoreApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

bool waitForFile(const QString& path, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(50);
    }
    return false;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCoreApplication();
        if (!server.start())
            GTEST_SKIP() << "Xvfb is not available";
        for (const char* folder : {"config/tarvio", "data", "runtime", "runtime2", "bin"}) {
            ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
            QFile::setPermissions(home.filePath(QString::fromLatin1(folder)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        writeClientStandIn();
    }

    // "wincim.exe" on the PATH: it only notes that it was started.
    void writeClientStandIn() {
        QFile client(home.filePath("bin/wincim.exe"));
        ASSERT_TRUE(client.open(QIODevice::WriteOnly));
        client.write("#!/bin/sh\necho started >> \"$TARVIO_TEST_CLIENT_MARK\"\n");
        client.close();
        client.setPermissions(client.permissions() | QFile::ExeOwner);
    }

    // Each start may come from a session of its own, with its own runtime folder.
    QProcessEnvironment environment(const QString& runtimeFolder = "runtime") const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath(runtimeFolder));
        env.insert("PATH", home.filePath("bin") + ':' + env.value("PATH"));
        env.insert("TARVIO_TEST_CLIENT_MARK", clientMark());
        return env;
    }
    void startProgram(QProcess& program, const QString& runtimeFolder = "runtime") const {
        program.setProgram(QStringLiteral(TARVIO_PROGRAM));
        program.setProcessEnvironment(environment(runtimeFolder));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
    }

    QString iniPath() const { return home.filePath("config/tarvio/info.ini"); }
    QString clientMark() const { return home.filePath("client-started"); }
    QString iniValue(const QString& key) const {
        return SettingsFile(iniPath()).read(settingsSection, key, "-");
    }

    XvfbServer server;
    QTemporaryDir home;
};

TEST_F(EndToEndTest, StartThenExitWritesPositionAndDay) {
    ASSERT_TRUE(SettingsFile(iniPath()).write(settingsSection, "Top", "1500"));
    ASSERT_TRUE(SettingsFile(iniPath()).write(settingsSection, "Left", "3000"));
    // A port that exists, so that no message about a missing one comes up.
    ASSERT_TRUE(SettingsFile(iniPath()).write(settingsSection, "ComPort", "/dev/null"));

    QProcess program;
    startProgram(program);
    ASSERT_TRUE(program.waitForStarted(10000));
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    const std::optional<xcb_window_t> window = keyboard.waitForWindow("Tarvio", 20000);
    ASSERT_TRUE(window) << "the main window did not appear";

    // A second start ends at once, with no window of its own, even from
    // another session.
    QProcess second;
    startProgram(second, "runtime2");
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(keyboard.countWindows("Tarvio"), 1);

    // "&Start" launches the client, there being no client window. The window
    // may take a moment to accept the focus, so the press is repeated until
    // it shows; starting the client twice does no harm here.
    bool started = false;
    for (int attempt = 0; attempt < 10 && !started; ++attempt) {
        keyboard.focus(*window);
        QThread::msleep(100);
        keyboard.pressAlt(keyS);
        started = waitForFile(clientMark(), 1000);
    }
    ASSERT_TRUE(started) << "Alt+S did not start the client";

    // "&Exit" shares its letter with "S&ettings": the first Alt+E moves the
    // focus to "&Exit", which comes first in the keyboard order; space presses it.
    keyboard.pressAlt(keyE);
    keyboard.press(keySpace);
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_EQ(iniValue("Top"), QStringLiteral("1500"));
    EXPECT_EQ(iniValue("Left"), QStringLiteral("3000"));
    const QString lastRun = iniValue("LastRun");
    EXPECT_EQ(lastRun.size(), 5) << qPrintable(lastRun);
    bool isNumber = false;
    lastRun.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << qPrintable(lastRun);
    EXPECT_TRUE(QFileInfo(home.filePath("data/tarvio/dosdevices/c:")).isSymLink())
        << "the default drives are made at start";
}

TEST_F(EndToEndTest, ALockThatCannotBeTakenIsReportedAndTheProgramEnds) {
    ASSERT_TRUE(
        QFile::link(home.filePath("elsewhere"), home.filePath("config/tarvio/tarvio.lock")));

    QProcess program;
    program.setProgram(QStringLiteral(TARVIO_PROGRAM));
    program.setProcessEnvironment(environment());
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    const std::optional<xcb_window_t> box = keyboard.waitForWindow("Tarvio", 20000);
    ASSERT_TRUE(box) << "no message came up";
    keyboard.focus(*box);
    QThread::msleep(100);
    keyboard.press(keyReturn);
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";

    EXPECT_EQ(program.exitCode(), 1);
    const QList<QByteArray> errorLines = program.readAllStandardError().trimmed().split('\n');
    ASSERT_EQ(errorLines.size(), 1);
    EXPECT_TRUE(errorLines[0].contains("tarvio.lock")) << errorLines[0].toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("elsewhere")));
    EXPECT_FALSE(QFile::exists(iniPath())) << "no file is touched";
    EXPECT_FALSE(QFile::exists(home.filePath("data/tarvio"))) << "no drive is made";
}

} // namespace
