#include "fakes/fifo_in_place.h"
#include "platform/posix/single_instance.h"
#include "program_fixture.h"

#include <QDirIterator>
#include <csignal>

// The real program on a throw-away X server, driven from the keyboard.

namespace {

constexpr xcb_keysym_t keyS = 's';
constexpr xcb_keysym_t keyE = 'e';
constexpr xcb_keysym_t keySpace = ' ';
constexpr xcb_keysym_t keyReturn = 0xff0d;

using EndToEndTest = ProgramFixture;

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
    startProgram(second, QString(), "runtime2");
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
    program.setProcessEnvironment(environment(server.display()));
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

// Every entry under the folder, with what a link points at.
QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry = walk.nextFileInfo();
        entries << entry.filePath() + QStringLiteral(" -> ") + entry.symLinkTarget();
    }
    entries.sort();
    return entries;
}

// A first start beside a Wine prefix whose user removed z:, ended before its
// window by each of the two checks that come first.
TEST_F(EndToEndTest, AStartThatEndsBeforeItsWindowChangesNoFile) {
    const QString prefix = home.filePath("wine");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/windows")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    const QStringList wineHad = entriesUnder(prefix);
    const QStringList dataHad = entriesUnder(home.filePath("data"));
    const QStringList stateHad = entriesUnder(home.filePath("state"));

    for (const bool anotherRuns : {false, true}) {
        SCOPED_TRACE(anotherRuns ? "another instance runs" : "no display");
        SingleInstanceLock another(home.filePath("config/tarvio/tarvio.lock"));
        if (anotherRuns) {
            ASSERT_EQ(another.tryAcquire(), SingleInstanceLock::Result::Acquired);
        }
        QProcessEnvironment env = environment(server.display());
        env.insert("WINEPREFIX", prefix);
        if (!anotherRuns) {
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        QProcess program;
        program.setProgram(QStringLiteral(TARVIO_PROGRAM));
        program.setProcessEnvironment(env);
        program.start();
        ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
        EXPECT_EQ(program.exitCode(), anotherRuns ? 0 : 1);

        EXPECT_EQ(entriesUnder(prefix), wineHad) << "no z:, no data folder in Wine's c:";
        EXPECT_EQ(entriesUnder(home.filePath("data")), dataHad) << "no drive folder";
        EXPECT_EQ(entriesUnder(home.filePath("state")), stateHad);
        EXPECT_FALSE(QFile::exists(iniPath()));
    }
}

// The month to date is read off the user interface thread at start: a FIFO
// where the journal should be is neither waited for there nor on leaving.
TEST_F(EndToEndTest, AFifoInTheJournalsPlaceDoesNotKeepTheProgramFromEnding) {
    ASSERT_TRUE(QDir(home.path()).mkpath("journals"));
    const FifoInPlace fifo(home.filePath("journals/cost.tvc"));
    ASSERT_TRUE(fifo.isMade());
    ASSERT_TRUE(SettingsFile(iniPath()).write(settingsSection, "File", home.filePath("journals/")));
    ASSERT_TRUE(SettingsFile(iniPath()).write(settingsSection, "ComPort", "/dev/null"));

    QProcess program;
    startProgram(program);
    ASSERT_TRUE(program.waitForStarted(10000));
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_TRUE(keyboard.waitForWindow("Tarvio", 20000)) << "the main window did not appear";
    QThread::msleep(500); // the reader is under way
    ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(15000);
    if (!ended) // lets a reader stuck in open() go, so that the program ends
        ::close(::open(QFile::encodeName(fifo.path()).constData(), O_RDWR | O_NONBLOCK));
    EXPECT_TRUE(ended) << "the program waits for a reader of the FIFO";
    program.waitForFinished(15000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

} // namespace
