/*
 * The tests drive the program with key presses, end it by a signal or by stopping its X server,
 * and then read what it left on disk: the checkpoint, the journal and the settings file. A test
 * opens the client window and dials, starts the program, then meters a tick, in that order,
 * because metering uses the window that start() found. The helpers hold fatal assertions, which
 * leave only the helper, so calls to them are wrapped in ASSERT_NO_FATAL_FAILURE to end the test
 * too.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/cost_journal.h"
#include "journal/period_checkpoint.h"
#include "metered_program_fixture.h"
#include "platform/locale_formats.h"
#include "platform/posix/line_holder.h"
#include "platform/x11/x11_test_client.h"
#include "settings/date_serial.h"

#include <csignal>

// A metered period survives every way the program can end: killed, ended by
// a signal, or left without its display. The program runs for real, with a
// pseudo-terminal as its port held by a dialler and a client window open, so
// each counted tick takes its real 5 seconds.

namespace {

// X key symbols of Latin-1 characters equal their character codes, so a literal serves; Return
// lies outside that range.
constexpr xcb_keysym_t keyS = 's';
constexpr xcb_keysym_t keyE = 'e';
constexpr xcb_keysym_t keySpace = ' ';
constexpr xcb_keysym_t keyReturn = 0xff0d;
// Waits for a tick add 1500 ms of slack, so they give up after 6500 ms.
constexpr int tickMs = 5000;
const QString recoveryTitle = QStringLiteral("Tarvio: Costs Recovered");
// Times, dates and amounts are read and formatted with this locale; if it differed from the LC_ALL
// the fixture sets, the comparisons would fail.
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates); // LC_ALL of the program

// One journal line, split into its five fields.
struct JournalLine {
    QString date;
    QTime endTime;
    qint64 highSeconds = 0;
    qint64 lowSeconds = 0;
    QString cost;
};

// A time of day in the long time format of the program's locale, without
// its time zone.
QTime clockTimeOf(const QString& text) {
    // Text that does not fit the format gives an invalid QTime.
    return usEnglish.toTime(text, QStringLiteral("h:mm:ss AP"));
}

// A length of time: hours, minutes and seconds.
qint64 secondsOf(const QString& duration) {
    const QStringList parts = duration.split(u':');
    // A text without exactly three parts gives -1, which no real length can be; "00:01:00" gives
    // 60.
    if (parts.size() != 3)
        return -1;
    return parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong();
}

class CrashSafetyTest : public MeteredProgramFixture {
protected:
    QString journalPath() const { return journalFolder() + "cost.tvc"; }

    // A window of the client program in extended mode, and the line held.
    void openClientAndDial(const QString& display) {
        // The display is known only when a test runs, hence the pointer, which also lets a test
        // close the client before its X server stops.
        client = std::make_unique<X11TestClient>(display.toLocal8Bit());
        ASSERT_TRUE(client->isOpen());
        const xcb_window_t window = client->createWindow(300, 300, 300, 200);
        // The title is set before the window is mapped, so the window never shows without it.
        client->setLatin1Name(window, QStringLiteral("WinCIM +"));
        client->map(window);
        dialler = std::make_unique<LineHolder>(port);
        ASSERT_TRUE(dialler->holding());
    }

    // Starts the program and waits for its main window.
    void start(QProcess& program, XTestDriver& keyboard, const QString& display = QString()) {
        startProgram(program, display);
        ASSERT_TRUE(program.waitForStarted(10000));
        // Kept for meterOneTick, which dereferences it without a check of its own.
        mainWindow = keyboard.waitForWindow("Tarvio", 20000);
        ASSERT_TRUE(mainWindow) << "the main window did not appear";
    }

    // "&Start", then the first counted tick, which leaves the checkpoint.
    void meterOneTick(XTestDriver& keyboard) {
        // The checkpoint file is the sign of a counted tick, so none may exist beforehand, or the
        // first attempt would succeed at once. A key press can be lost while the window is still
        // taking the focus, hence up to three attempts of 6500 ms each.
        bool counted = false;
        for (int attempt = 0; attempt < 3 && !counted; ++attempt) {
            keyboard.focus(*mainWindow);
            QThread::msleep(100);
            keyboard.pressAlt(keyS);
            counted = waitForFile(checkpointPath(), tickMs + 1500);
        }
        ASSERT_TRUE(counted) << "no tick was counted";
    }

    // A file that cannot be opened gives the same empty list as an empty file, so tests that need
    // the journal to be absent check for its existence as well.
    static QStringList linesOf(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        // The text after the last line end is an empty string; dropping it makes the size of the
        // list the number of lines.
        lines.removeAll(QString());
        return lines;
    }
    // A line without exactly five fields gives an empty date and zero seconds, which the checks on
    // the counted time then reject.
    static JournalLine parse(const QString& line) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 5)
            return {};
        return JournalLine{fields[0], clockTimeOf(fields[1]), secondsOf(fields[2]),
                           secondsOf(fields[3]), fields[4]};
    }
    // The default rates: 23.70 and 16.00 dollars an hour, 1.68 to the dollar.
    static QString costOf(const JournalLine& line) {
        // Ten seconds at the high rate are 23.70 / 3600 * 10 = 0.0658 dollars, times 1.68 is
        // 0.1106, shown as $0.11. The sum is rounded only when formatted, not for each rate.
        const double dollars =
            23.70 / 3600 * double(line.highSeconds) + 16.00 / 3600 * double(line.lowSeconds);
        return LocaleFormats(usEnglish).currency(dollars * 1.68);
    }

    void dismissRecoveryBox(XTestDriver& keyboard, xcb_window_t box) {
        keyboard.focus(box);
        // Gives the box a moment to take the focus before the key goes out.
        QThread::msleep(100);
        keyboard.press(keyReturn);
    }

    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<LineHolder> dialler;
    // Empty until start() or the test itself has found the window.
    std::optional<xcb_window_t> mainWindow;
};

// Three runs share one home: the first is killed, the second recovers its period, and the third
// must find nothing to do.
TEST_F(CrashSafetyTest, AKilledRunIsRecoveredOnceAtTheNextStart) {
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
    ASSERT_NO_FATAL_FAILURE(start(first, keyboard));
    ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    const QByteArray afterOneTick = checkpointBytes();
    // Changed bytes mean a second tick was written, so the checkpoint holds at least 10 seconds at
    // the kill.
    ASSERT_TRUE(eventually([&] { return checkpointBytes() != afterOneTick; }, tickMs + 1500));
    ::kill(pid_t(first.processId()), SIGKILL);
    // Read after the kill, so the last tick cannot be later than this time.
    const QTime killed = QTime::currentTime();
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(journalPath())) << "nothing was saved before the kill";

    // The message comes before the main window.
    startProgram(second);
    // The box is awaited first and then the main window is counted, which proves the order; the
    // journal is read while the box is still open, so the line must be there before the user
    // answers.
    const std::optional<xcb_window_t> box = keyboard.waitForWindow(recoveryTitle, 20000);
    ASSERT_TRUE(box) << "no message of the recovery";
    EXPECT_EQ(keyboard.countWindows("Tarvio"), 0);
    const QStringList lines = linesOf(journalPath());
    ASSERT_EQ(lines.size(), 1);
    const JournalLine line = parse(lines.first());
    EXPECT_EQ(line.date, LocaleFormats(usEnglish).shortDate(QDate::currentDate()));
    const qint64 counted = line.highSeconds + line.lowSeconds;
    // Two ticks make 10 seconds; a third may slip in between the last look at the checkpoint and
    // the kill, which makes 15.
    EXPECT_TRUE(counted == 10 || counted == 15) << counted << " seconds: two ticks were seen";
    const qint64 sinceLastTick = line.endTime.secsTo(killed);
    EXPECT_GE(sinceLastTick, 0);
    // Ticks are 5 seconds apart; the sixth second allows for the journal's whole seconds.
    EXPECT_LE(sinceLastTick, 6) << "the line ends at the last tick before the kill";
    EXPECT_EQ(line.cost, costOf(line));
    const double lastRun = iniValue("LastRun").toDouble();
    const double endSerial =
        dateSerialText(QDateTime(QDate::currentDate(), line.endTime)).toDouble();
    // The serial counts in days, so 1.5 / 86400 is a tolerance of one and a half seconds.
    EXPECT_NEAR(lastRun, endSerial, 1.5 / 86400) << "LastRun holds the tick's date and time";
    EXPECT_FALSE(QFile::exists(checkpointPath()));

    dismissRecoveryBox(keyboard, *box);
    ASSERT_TRUE(keyboard.waitForWindow("Tarvio", 20000));
    EXPECT_EQ(keyboard.countWindows(recoveryTitle), 0);
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(second, 10000));

    // A third start: nothing left to recover.
    QProcess third;
    ASSERT_NO_FATAL_FAILURE(start(third, keyboard));
    EXPECT_EQ(keyboard.countWindows(recoveryTitle), 0);
    ::kill(pid_t(third.processId()), SIGTERM);
    EXPECT_TRUE(endsWithin(third, 10000));
    // Neither the second nor the third run metered anything, so the journal must hold just the
    // recovered line.
    EXPECT_EQ(linesOf(journalPath()), lines);
}

struct SignalCase {
    // The test name is made from the printed row, so names need to be unique and hold only
    // letters, digits or underscores.
    const char* name;
    int signal;
    // Whether a tick is counted before the signal, and so whether there are costs to keep.
    bool metered;
};

ROW_PRINTS_ITS_NAME(SignalCase)

class EndingBySignal : public CrashSafetyTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndingBySignal, EndsAsClosingTheWindowKeepingTheCosts) {
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
    ASSERT_NO_FATAL_FAILURE(start(first, keyboard));
    if (GetParam().metered) {
        ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    }

    ::kill(pid_t(first.processId()), GetParam().signal);
    ASSERT_TRUE(endsWithin(first, 10000)) << "ended at once, asking nothing";
    // iniValue gives "-" for a key that is not there, so anything else means the window position
    // was written.
    EXPECT_NE(iniValue("Top"), QStringLiteral("-"));
    EXPECT_NE(iniValue("Left"), QStringLiteral("-"));
    EXPECT_FALSE(QFile::exists(checkpointPath()));
    if (GetParam().metered) {
        const QStringList lines = linesOf(journalPath());
        ASSERT_EQ(lines.size(), 1);
        // At least the one tick that was seen; a malformed line would give 0 and fail.
        EXPECT_GE(parse(lines.first()).highSeconds + parse(lines.first()).lowSeconds, 5);
        EXPECT_TRUE(iniValue("LastRun").contains(u'.')) << "in full, as closing writes it";
    } else {
        EXPECT_FALSE(QFile::exists(journalPath()));
        EXPECT_EQ(iniValue("LastRun"), QStringLiteral("-")) << "closing keeps the earlier value";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingBySignal,
                         ::testing::Values(SignalCase{"TermWithCosts", SIGTERM, true},
                                           SignalCase{"HangUpWithCosts", SIGHUP, true},
                                           SignalCase{"InterruptWithCosts", SIGINT, true},
                                           SignalCase{"TermWithNothingWaiting", SIGTERM, false}),
                         testing::PrintToStringParamName());

TEST_F(CrashSafetyTest, ASignalWhileTheExitQuestionIsOpenKeepsTheCosts) {
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
    ASSERT_NO_FATAL_FAILURE(start(first, keyboard));
    ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    // "&Exit" shares its letter with "S&ettings": the first Alt+E moves the
    // focus to "&Exit"; space presses it.
    keyboard.focus(*mainWindow);
    QThread::msleep(100);
    keyboard.pressAlt(keyE);
    keyboard.press(keySpace);
    ASSERT_TRUE(keyboard.waitForWindow(QStringLiteral("Exit Tarvio"), 10000));
    // The meter counts on while the question is open; the line holds that too.
    const QByteArray whenAsked = checkpointBytes();
    ASSERT_TRUE(eventually([&] { return checkpointBytes() != whenAsked; }, tickMs + 1500))
        << "no tick was counted while the question was open";
    // Read after the tick counted under the question, so it is the least the journal line must
    // hold. One more tick may still come before the signal, hence "at least" below.
    const std::optional<PeriodCheckpoint> counted = parseCheckpoint(checkpointBytes());
    ASSERT_TRUE(counted);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(first, 10000));
    const QStringList lines = linesOf(journalPath());
    ASSERT_EQ(lines.size(), 1);
    const JournalLine line = parse(lines.first());
    EXPECT_GE(line.highSeconds + line.lowSeconds,
              counted->counters.highSeconds() + counted->counters.lowSeconds());
    EXPECT_FALSE(QFile::exists(checkpointPath()));
}

TEST_F(CrashSafetyTest, ALostDisplayLeavesThePeriodForTheNextStart) {
    {
        // The inner scope closes this connection to the X server before the server is stopped.
        XTestDriver keyboard(server.display());
        ASSERT_TRUE(keyboard.connected());
        ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
        ASSERT_NO_FATAL_FAILURE(start(first, keyboard));
        ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    }
    // The client window has a connection to the same server and is closed first for the same
    // reason.
    client.reset();
    server.stop();
    // Only the ending is asked for, not exit code 0 as endsWithin would.
    ASSERT_TRUE(first.waitForFinished(10000)) << "the program ends without its display";
    EXPECT_TRUE(QFile::exists(checkpointPath()));
    EXPECT_FALSE(QFile::exists(journalPath()));

    XvfbServer nextServer;
    ASSERT_TRUE(nextServer.start());
    XTestDriver keyboard(nextServer.display());
    ASSERT_TRUE(keyboard.connected());
    // The display is passed by name, as the default is that of the server just stopped.
    startProgram(second, nextServer.display());
    ASSERT_TRUE(keyboard.waitForWindow(recoveryTitle, 20000)) << "no message of the recovery";
    const QStringList lines = linesOf(journalPath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_GE(parse(lines.first()).highSeconds + parse(lines.first()).lowSeconds, 5);
    EXPECT_FALSE(QFile::exists(checkpointPath()));
}

TEST_F(CrashSafetyTest, ACheckpointOfAnEarlierMonthGoesToItsArchiveOnce) {
    const QDate today = QDate::currentDate();
    // addMonths keeps to the length of the month: from 31 March it gives the last day of February.
    const QDate crashed = today.addMonths(-1);
    PeriodCheckpoint earlier;
    earlier.tickTime = QDateTime(crashed, QTime(14, 30, 5));
    earlier.lastRun = dateSerialText(earlier.tickTime);
    earlier.journalDate = LocaleFormats(usEnglish).shortDate(crashed);
    earlier.journalMonth = crashed.month();
    earlier.journalDay = crashed.day();
    earlier.counters.extendedLowSeconds = 60;
    // Sixty seconds at 16 dollars an hour are 16.0 / 60 = 0.267 dollars; times 1.68 that is 0.448,
    // the $0.45 in the texts below.
    earlier.counters.extendedLowCost = 16.0 / 60;
    earlier.texts = {QStringLiteral("00:00:00"), QStringLiteral("00:01:00"),
                     QStringLiteral("$0.45")};
    // The fixture makes only "state", so the program's own folder must be made before the file can
    // be opened.
    ASSERT_TRUE(QDir(home.path()).mkpath("state/tarvio"));
    QFile file(checkpointPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(checkpointText(earlier));
    file.close();

    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
    startProgram(first);
    const std::optional<xcb_window_t> box = keyboard.waitForWindow(recoveryTitle, 20000);
    ASSERT_TRUE(box);
    // value(0) gives an empty string when no line was written, so the next check fails instead of
    // reading past the end.
    const QString recoveredLine = linesOf(journalPath()).value(0);
    EXPECT_TRUE(recoveredLine.startsWith(earlier.journalDate + '\t')) << qPrintable(recoveredLine);
    EXPECT_EQ(iniValue("LastRun"), earlier.lastRun);
    dismissRecoveryBox(keyboard, *box);
    mainWindow = keyboard.waitForWindow("Tarvio", 20000);
    ASSERT_TRUE(mainWindow);

    // The first counted tick finds the new month: the journal goes to its archive.
    ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    // The archive is looked up by the date of this run, although its lines belong to the month
    // before.
    const QString archive = monthlyArchivePath(journalFolder(), QDate::currentDate());
    const QStringList archived = linesOf(archive);
    ASSERT_EQ(archived.size(), 2) << "the recovered line and the closed earlier period";
    EXPECT_EQ(archived.first(), recoveredLine);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(first, 10000));
    EXPECT_FALSE(linesOf(journalPath()).contains(recoveredLine)) << "once only";
    EXPECT_EQ(linesOf(journalPath()).size(), 1) << "this run's own period";
}

TEST_F(CrashSafetyTest, ADamagedCheckpointIsSetAsideWithAMessage) {
    ASSERT_TRUE(QDir(home.path()).mkpath("state/tarvio"));
    QFile file(checkpointPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off within the seconds of the tick time, as a write cut short would leave
    // it.
    file.write("tarvio-period-checkpoint 1\ntick 2026-12-22T12:00:0");
    file.close();

    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    startProgram(first);
    ASSERT_TRUE(keyboard.waitForWindow(recoveryTitle, 20000));
    EXPECT_FALSE(QFile::exists(checkpointPath()));
    // The end of the name is left open by the pattern; what counts is that there is exactly one
    // such file.
    const QStringList setAside = QDir(home.filePath("state/tarvio"))
                                     .entryList({QStringLiteral("period.checkpoint.damaged-*")});
    ASSERT_EQ(setAside.size(), 1);
    QFile kept(home.filePath("state/tarvio/" + setAside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged bytes are kept unchanged, and below neither a journal line nor LastRun is made
    // from them.
    EXPECT_EQ(kept.readAll(), "tarvio-period-checkpoint 1\ntick 2026-12-22T12:00:0");
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_EQ(iniValue("LastRun"), QStringLiteral("-"));
}

TEST_F(CrashSafetyTest, ASecondStartLeavesTheFirstRunsCheckpointAlone) {
    XTestDriver keyboard(server.display());
    ASSERT_TRUE(keyboard.connected());
    ASSERT_NO_FATAL_FAILURE(openClientAndDial(server.display()));
    ASSERT_NO_FATAL_FAILURE(start(first, keyboard));
    ASSERT_NO_FATAL_FAILURE(meterOneTick(keyboard));
    dialler->hangUp(); // no further counted tick changes the checkpoint
    // Lets the program notice the hang-up before the checkpoint is read for comparison.
    QThread::msleep(200);
    const QByteArray checkpoint = checkpointBytes();

    startProgram(second);
    // The second start ends by itself with code 0 while the first is still running.
    ASSERT_TRUE(endsWithin(second, 10000));
    EXPECT_EQ(checkpointBytes(), checkpoint);
    EXPECT_FALSE(QFile::exists(journalPath()));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(endsWithin(first, 10000));
    // The first run still owns its period and writes it once when it ends.
    EXPECT_EQ(linesOf(journalPath()).size(), 1);
    EXPECT_FALSE(QFile::exists(checkpointPath()));
}

} // namespace
