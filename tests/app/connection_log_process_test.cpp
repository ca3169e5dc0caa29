/*
 * Runs the real program twice per test and checks the log file it leaves behind. The first run is
 * metered by watching its checkpoint file change and is then ended, by SIGKILL in one test and by
 * a hung-up line and SIGTERM in the other. The second run shows that no connection is logged
 * again. Within a test, start() has to come before meter(), which needs the main window.
 */
#include "fakes/qt_printers.h"
#include "journal/connection_log.h"
#include "metered_program_fixture.h"
#include "platform/posix/line_holder.h"
#include "platform/x11/x11_test_client.h"

#include <csignal>

// The connection log of the real program: a pseudo-terminal as its port held
// by a dialler and a client window open, so each counted tick takes its real
// 5 seconds. A connection goes to the log once, however the run ends.

namespace {

constexpr xcb_keysym_t keyS = 's';
constexpr xcb_keysym_t keyReturn = 0xff0d;
// Waits for a tick allow 1500 ms on top of this, 6.5 seconds in all.
constexpr int tickMs = 5000;

class ConnectionLogProcessTest : public MeteredProgramFixture {
protected:
    void SetUp() override {
        MeteredProgramFixture::SetUp();
        // A fatal failure or skip in the base SetUp() only returns from that function, so it has
        // to be checked here before the display and port are used.
        if (IsSkipped() || HasFatalFailure())
            return;

        keyboard = std::make_unique<XTestDriver>(server.display());
        ASSERT_TRUE(keyboard->connected());
        client = std::make_unique<X11TestClient>(server.display().toLocal8Bit());
        ASSERT_TRUE(client->isOpen());
        const xcb_window_t window = client->createWindow(300, 300, 300, 200);
        // Titled before it is mapped, so it never appears on the screen without its name.
        client->setLatin1Name(window, QStringLiteral("WinCIM +"));
        client->map(window);
        dialler = std::make_unique<LineHolder>(port);
        ASSERT_TRUE(dialler->holding());
    }
    QString logPath() const { return home.filePath("state/tarvio/connections.log"); }
    // A missing file gives an empty list, the same as an empty log, so tests that care about the
    // file check for it separately. An unreadable line fails the test, but the records that could
    // be read are still returned.
    QList<ConnectionRecord> logged() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const ConnectionLog log = parseConnectionLog(file.readAll());
        EXPECT_TRUE(log.unreadableLines.isEmpty());
        return log.connections;
    }

    // Usable only when the main window comes up by itself; a start that first shows the recovery
    // message needs startProgram() and its own wait.
    void start(QProcess& program) {
        startProgram(program);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(keyboard->waitForWindow("Tarvio", 20000)) << "the main window did not appear";
    }
    // "&Start", then counted ticks until the checkpoint has changed `ticks` times.
    void meter(int ticks) {
        // The appearance of the checkpoint file counts as the first tick, so none may be left over
        // when this is called. The key press is repeated, up to three times, only when no file has
        // appeared after 6.5 seconds.
        const std::optional<xcb_window_t> window = keyboard->waitForWindow("Tarvio", 1000);
        ASSERT_TRUE(window);
        bool counted = false;
        for (int attempt = 0; attempt < 3 && !counted; ++attempt) {
            keyboard->focus(*window);
            QThread::msleep(100);
            keyboard->pressAlt(keyS);
            counted = waitForFile(checkpointPath(), tickMs + 1500);
        }
        ASSERT_TRUE(counted) << "no tick was counted";
        // Starts at 1 because the file's appearance was the first tick: meter(2) waits for one
        // further change.
        for (int more = 1; more < ticks; ++more) {
            const QByteArray before = checkpointBytes();
            ASSERT_TRUE(eventually([&] { return checkpointBytes() != before; }, tickMs + 1500));
        }
    }

    std::unique_ptr<XTestDriver> keyboard;
    // Must live as long as its window is needed, since the X server destroys a client's windows
    // when its connection closes.
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<LineHolder> dialler;
};

TEST_F(ConnectionLogProcessTest, AKilledConnectionIsClosedAtItsLastTickOnceAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(start(first));
    ASSERT_NO_FATAL_FAILURE(meter(2));
    ::kill(pid_t(first.processId()), SIGKILL);
    // Taken after the kill, so the last tick cannot be later than this.
    const QDateTime killed = QDateTime::currentDateTime();
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(logPath())) << "the connection had not ended";

    startProgram(second);
    const std::optional<xcb_window_t> box =
        keyboard->waitForWindow(QStringLiteral("Tarvio: Costs Recovered"), 20000);
    ASSERT_TRUE(box) << "no message of the recovery";
    const QList<ConnectionRecord> connections = logged();
    ASSERT_EQ(connections.size(), 1);
    const ConnectionRecord& cut = connections.first();
    // Two ticks of 5 seconds make 10; a third may fall between the last checkpoint seen and the
    // kill, which makes 15.
    EXPECT_TRUE(cut.highSeconds + cut.lowSeconds == 10 || cut.highSeconds + cut.lowSeconds == 15)
        << cut.highSeconds + cut.lowSeconds << " seconds";
    // Each tick counts 5 seconds but the span runs from the first tick to the last, so 10 counted
    // seconds lie only 5 seconds apart.
    EXPECT_EQ(cut.start.secsTo(cut.end), cut.highSeconds + cut.lowSeconds - 5);
    EXPECT_GE(cut.end.secsTo(killed), 0);
    EXPECT_LE(cut.end.secsTo(killed), 6) << "closed at the last tick before the kill";
    EXPECT_EQ(connectionModeName(cut), QStringLiteral("extended"));
    // The rate depends on the time of day at which the test runs. Ten seconds at 16.00 cost 16 /
    // 3600 * 10 * 1.68, about 0.075, and at 23.70 about 0.111. The tolerance of 0.006 lets a cost
    // rounded to two decimals pass, which can be 0.005 off.
    const double dollarsPerHour = cut.highSeconds > 0 ? 23.70 : 16.00;
    EXPECT_NEAR(cut.cost, dollarsPerHour / 3600 * double(cut.highSeconds + cut.lowSeconds) * 1.68,
                0.006);

    // The recovery message has to be dismissed with Return before the main window is waited for.
    keyboard->focus(*box);
    QThread::msleep(100);
    keyboard->press(keyReturn);
    ASSERT_TRUE(keyboard->waitForWindow("Tarvio", 20000));
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(second, 10000));
    // Comparing the whole list shows that the recovered record was neither repeated nor altered.
    EXPECT_EQ(logged(), connections) << "once: the second run counted nothing";
}

TEST_F(ConnectionLogProcessTest, AHungUpLineAndAnEndedProgramEachLogTheirConnection) {
    ASSERT_NO_FATAL_FAILURE(start(first));
    ASSERT_NO_FATAL_FAILURE(meter(1));
    dialler->hangUp();
    ASSERT_TRUE(waitForFile(logPath(), tickMs + 1500)) << "the idle tick ends the connection";
    ASSERT_EQ(logged().size(), 1);
    // The log may appear a moment before the checkpoint is rewritten, hence the short wait. The
    // leading line break matches the entry only at the start of a line.
    ASSERT_TRUE(eventually([&] { return !checkpointBytes().contains("\nconnection "); }, 1000))
        << "the checkpoint lets go of the logged connection";

    // Opens the same pseudo-terminal again by the path that ptsname() gives for its master side.
    // The old holder is destroyed only once the new one has been built.
    dialler = std::make_unique<LineHolder>(QString::fromLocal8Bit(ptsname(master)));
    ASSERT_TRUE(dialler->holding());
    ASSERT_TRUE(
        eventually([&] { return checkpointBytes().contains("\nconnection "); }, tickMs + 1500))
        << "a new connection is counted";
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(first, 10000));
    const QList<ConnectionRecord> connections = logged();
    // SIGTERM ended the second connection while it was still being counted, so it must be in the
    // log beside the hung-up one, and no checkpoint may remain for the next start.
    ASSERT_EQ(connections.size(), 2);
    EXPECT_LT(connections[0].end, connections[1].start);
    EXPECT_FALSE(QFile::exists(checkpointPath()));

    ASSERT_NO_FATAL_FAILURE(start(second));
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(second, 10000));
    EXPECT_EQ(logged(), connections) << "nothing left to recover";
}

} // namespace
