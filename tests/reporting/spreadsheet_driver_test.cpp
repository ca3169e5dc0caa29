/*
 * Runs the chart and report actions of the spreadsheet driver against fakes and checks what they
 * do and in which order. An action stops the timer, looks for a running spreadsheet, copies the
 * journal to a working copy, launches the program, waits in timer steps for its window, activates
 * it and types a script of 17 sends. The logging fakes share one log, which makes the order
 * comparable across them. The end arrives through the actionFinished signal, and an abandoned
 * action sends none. Other tests cover refusal, timeout, lost focus, failing steps, title matching
 * and the escaping of typed text.
 */
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_step_timer.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "reporting/keystroke_script.h"
#include "reporting/spreadsheet_driver.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <utility>

namespace {

// Every step of an action lands in one log, so the order can be checked.
struct StepLog {
    // Entries are plain texts such as "walk" or "copy a -> b". The logging fakes add theirs before
    // doing the work, so a copy or send that fails is logged as well.
    QStringList steps;
};

class LoggingFiles : public FakeFileSystem {
public:
    explicit LoggingFiles(StepLog& log) : log_(log) {}
    bool copyFile(const QString& from, const QString& to) override {
        log_.steps << QStringLiteral("copy %1 -> %2").arg(from, to);
        return FakeFileSystem::copyFile(from, to);
    }

private:
    StepLog& log_;
};

class LoggingKeystrokes : public KeystrokeSender {
public:
    explicit LoggingKeystrokes(StepLog& log) : log_(log) {}
    bool sendKeystrokes(const QString& keys, bool wait) override {
        // A set wait flag changes the entry to "send wait ...", so an expected "send ..." also
        // proves that the flag was false.
        log_.steps
            << QStringLiteral("send%1 %2").arg(wait ? QStringLiteral(" wait") : QString(), keys);
        sent << keys;
        // Runs between two sends, which lets a test change the desktop in the middle of the
        // script.
        if (afterSend)
            afterSend(sent.size());
        // The text is already in the list at this point, so a failing send counts too: with
        // failFrom 3, three sends succeed and the fourth is recorded but returns false. A negative
        // value lets every send succeed.
        return failFrom < 0 || sent.size() <= failFrom;
    }
    QStringList sent;
    int failFrom = -1;                  // sends after this many fail
    std::function<void(int)> afterSend; // told how many were sent so far

private:
    StepLog& log_;
};

class LoggingDesktop : public FakeDesktopWindows {
public:
    explicit LoggingDesktop(StepLog& log) : log_(log) {}
    QList<TopLevelWindow> topLevelWindows() override {
        log_.steps << QStringLiteral("walk");
        // Runs before the list is taken, so a window added or activated by the hook is already
        // seen by this same walk.
        if (onWalk)
            onWalk();
        return FakeDesktopWindows::topLevelWindows();
    }
    std::function<void()> onWalk;
    bool activateWindowByTitle(const QString& title) override {
        log_.steps << QStringLiteral("activate %1").arg(title);
        return FakeDesktopWindows::activateWindowByTitle(title);
    }

private:
    StepLog& log_;
};

const QString journal = QStringLiteral("c:\\data\\cost.tvc");
const QString dataDirectory = QStringLiteral("c:\\data");
const QString excelTitle = QStringLiteral("Microsoft Excel - Mappe1");

class SpreadsheetDriverTest : public ::testing::Test {
protected:
    SpreadsheetDriverTest() {
        // The driver member is already built when this body runs, and some tests change the
        // settings later still. The values count because the driver looks at them when an action
        // runs.
        settings.excelPath = QStringLiteral("c:\\excel\\excel.exe");
        settings.chartMacroPath = QStringLiteral("c:\\costs.xlm");
        settings.reportMacroPath = QStringLiteral("c:\\costsr.xlm");
        files.files.insert(journal, QByteArray("22.12.26\t1\t2\t3\t4\r\n"));
        // These two windows do not match the spreadsheet's title, so they must not cause a
        // refusal.
        desktop.add(1, QStringLiteral("Tarvio"));
        desktop.add(2, QStringLiteral("Reporting"));
        launcher.onLaunch = [this](const QString& program) {
            log.steps << QStringLiteral("launch %1").arg(program);
            // Looked up at the launch and not when the handler is set, so a test can still switch
            // the window off beforehand.
            if (excelOpensWindow)
                desktop.add(50, excelTitle);
        };
        QObject::connect(&driver, &SpreadsheetDriver::actionFinished,
                         [this](SpreadsheetActionResult result) { finished = result; });
    }

    // The action's end once every step it asked for has run; empty while it
    // still waits.
    std::optional<SpreadsheetActionResult> chart(const QString& directory = dataDirectory) {
        return run([&] { driver.runChartAction({journal, directory}); });
    }
    std::optional<SpreadsheetActionResult> report(const QString& directory = dataDirectory) {
        return run([&] { driver.runReportAction({journal, directory}); });
    }
    std::optional<SpreadsheetActionResult> run(const std::function<void()>& click) {
        // Drops the end of an earlier action, so that an action which does not end returns empty
        // instead of the old result.
        finished.reset();
        click();
        timer.runAll();
        return finished;
    }
    // Lets the window appear in walk number looks + 1, counted from this call. The first walk is
    // the check before the launch, so looks must be at least 1, or the action would refuse. With
    // 40, the check and 39 looks after the launch find nothing, and walk 41 finds the window.
    void opensItsWindowAfter(int looks) {
        excelOpensWindow = false;
        int looked = 0;
        // The count lives inside the handler, which is why the lambda is mutable; looked in the
        // enclosing method stays 0.
        desktop.onWalk = [this, looks, looked]() mutable {
            if (++looked == looks + 1)
                desktop.add(50, excelTitle);
        };
    }
    void expectNothingDoneBeyondTheStop() {
        // Expects exactly one stop, so a test that runs several actions must reset timerStops
        // before each further check.
        EXPECT_EQ(timerStops, 1);
        EXPECT_TRUE(launcher.launched.isEmpty());
        EXPECT_TRUE(files.calls.isEmpty());
        EXPECT_TRUE(keystrokes.sent.isEmpty());
    }

    // The order of the members matters: the logging fakes bind to log, and the driver is built
    // from the members above it. They must exist before it and, as destruction runs backwards,
    // they also outlive it.
    StepLog log;
    ProgramSettings settings;
    LoggingDesktop desktop{log};
    FakeUiEvents events;
    FakeLauncher launcher;
    LoggingFiles files{log};
    LoggingKeystrokes keystrokes{log};
    FakeDialogs dialogs;
    int timerStops = 0;
    bool excelOpensWindow = true;
    WalkLifeline lifeline;
    FakeStepTimer timer;
    SpreadsheetDriver driver{settings,
                             {desktop, events, launcher, files, keystrokes, dialogs},
                             [this] {
                                 ++timerStops;
                                 log.steps << QStringLiteral("stop timer");
                             },
                             &lifeline,
                             &timer};
    std::optional<SpreadsheetActionResult> finished;
};

// The recorded line holds the kind of dialog, its icon and its title as well as the text, so
// comparing whole lines checks all of them.
const QString refusal =
    QStringLiteral("inform [stop] <Tarvio> Excel schon aktive -- Funktion nicht moeglisch");
const QString notInFront = QStringLiteral("inform [stop] <Tarvio> ") + spreadsheetNotInFrontMessage;

} // namespace

TEST_F(SpreadsheetDriverTest, RunsEveryStepInOrder) {
    EXPECT_EQ(chart(), SpreadsheetActionResult::Completed);

    // The first walk looks for a spreadsheet that is already running, the second for the one just
    // launched. The copy comes before the launch, so a failed copy starts no program.
    QStringList expected{
        QStringLiteral("stop timer"),
        QStringLiteral("walk"),
        QStringLiteral("copy c:\\data\\cost.tvc -> c:\\data\\tarvio.txt"),
        QStringLiteral("launch c:\\excel\\excel.exe"),
        QStringLiteral("walk"),
        QStringLiteral("activate Microsoft Excel - Mappe1"),
    };
    // The language setting is left at its default here, which must give the same script as "G".
    for (const QString& keys : spreadsheetScript(QStringLiteral("G"), settings.chartMacroPath,
                                                 QStringLiteral("c:\\data\\tarvio.txt")))
        expected << QStringLiteral("send ") + keys;
    EXPECT_EQ(log.steps, expected) << "every send with the wait flag false";
    EXPECT_EQ(launcher.launched, QStringList{QStringLiteral("c:\\excel\\excel.exe 1")});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(driver.spreadsheetTitle(), excelTitle);
    EXPECT_EQ(driver.reportLaunchedFlag(), QString()) << "the chart action leaves the flag alone";
}

struct ScriptCase {
    const char* name;
    bool report;
    const char* language;
    QStringList sends;
};

ROW_PRINTS_ITS_NAME(ScriptCase)

class SpreadsheetScriptTest : public SpreadsheetDriverTest,
                              public ::testing::WithParamInterface<ScriptCase> {};

// The complete list is compared, so a missing, additional or swapped send fails the row.
TEST_P(SpreadsheetScriptTest, SendsTheScriptOfTheLanguageWithTheMacroOfTheAction) {
    settings.spreadsheetLanguage = QString::fromLatin1(GetParam().language);
    const auto result = GetParam().report ? report() : chart();
    EXPECT_EQ(result, SpreadsheetActionResult::Completed);
    EXPECT_EQ(keystrokes.sent, GetParam().sends);
}

namespace {

// The scripts side by side, English and German; "MACRO" stands for the macro
// file of the action.
const std::pair<const char*, const char*> scriptTable[] = {
    {"%F", "%D"},
    {"O", "O"},
    {"MACRO", "MACRO"},
    {"{Enter}", "{Enter}"},
    {"%F", "%D"},
    {"O", "O"},
    {"c:\\data\\tarvio.txt", "c:\\data\\tarvio.txt"},
    {"{Enter}", "{Enter}"},
    {"%M", "%M"},
    {"r", "A"},
    {"{tab}", "{tab}"},
    {" ", " "},
    {"{Enter}", "{Enter}"},
    {"%Y", "%J"},
    {"{Enter}", "{Enter}"},
    {"%N", "%N"},
    {"{Enter}", "{Enter}"},
};

// Takes one column of the table and puts in the macro file. Counted from 0, the languages differ
// in sends 0, 4, 9 and 13. The table is written out instead of calling spreadsheetScript, so a
// mistake there cannot repeat itself in the expectation.
QStringList script(bool english, const char* macro) {
    QStringList sends;
    for (const auto& [inEnglish, inGerman] : scriptTable) {
        const QString keys = QString::fromLatin1(english ? inEnglish : inGerman);
        // Only a cell that is exactly the marker is replaced, which is send 2; the working copy in
        // send 6 stays as written.
        sends << (keys == QStringLiteral("MACRO") ? QString::fromLatin1(macro) : keys);
    }
    return sends;
}

QStringList englishScript(const char* macro) {
    return script(true, macro);
}

QStringList germanScript(const char* macro) {
    return script(false, macro);
}

} // namespace

// Only a capital "E" gives the English script; the other values here, the empty one included, fall
// back to German. The action decides nothing but the macro file, costs.xlm for the chart and
// costsr.xlm for the report.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SpreadsheetScriptTest,
    ::testing::Values(ScriptCase{"ChartEnglish", false, "E", englishScript("c:\\costs.xlm")},
                      ScriptCase{"ReportEnglish", true, "E", englishScript("c:\\costsr.xlm")},
                      ScriptCase{"ChartGerman", false, "G", germanScript("c:\\costs.xlm")},
                      ScriptCase{"ReportGerman", true, "G", germanScript("c:\\costsr.xlm")},
                      ScriptCase{"LowerCaseEIsGerman", false, "e", germanScript("c:\\costs.xlm")},
                      ScriptCase{"NoneIsGerman", true, "N", germanScript("c:\\costsr.xlm")},
                      ScriptCase{"EmptyIsGerman", false, "", germanScript("c:\\costs.xlm")}),
    testing::PrintToStringParamName());

TEST_F(SpreadsheetDriverTest, RefusesWhileTheSpreadsheetRunsAndStillStopsTheTimer) {
    // The bare program name without a document is enough to count as running.
    desktop.add(7, QStringLiteral("Microsoft Excel"));

    EXPECT_EQ(chart(), SpreadsheetActionResult::Refused);
    EXPECT_EQ(dialogs.shown, QStringList{refusal});
    expectNothingDoneBeyondTheStop();

    dialogs.shown.clear();
    timerStops = 0;
    EXPECT_EQ(report(), SpreadsheetActionResult::Refused);
    EXPECT_EQ(dialogs.shown, QStringList{refusal}) << "the report action has launched nothing yet";
    expectNothingDoneBeyondTheStop();
}

TEST_F(SpreadsheetDriverTest, SecondReportClickWhileItsSpreadsheetRunsShowsNothing) {
    EXPECT_EQ(report(), SpreadsheetActionResult::Completed);
    EXPECT_EQ(driver.reportLaunchedFlag(), QStringLiteral("yes"));
    // Cleared so that the checks after the second click see only what that click did.
    launcher.launched.clear();
    keystrokes.sent.clear();

    EXPECT_EQ(report(), SpreadsheetActionResult::Refused);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(launcher.launched.isEmpty());
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    // The refused click stops the timer as well, although it shows nothing.
    EXPECT_EQ(timerStops, 2);

    EXPECT_EQ(chart(), SpreadsheetActionResult::Refused);
    EXPECT_EQ(dialogs.shown, QStringList{refusal}) << "the chart action ignores the flag";

    // The flag stays for the run, even after the spreadsheet has gone.
    desktop.windows.removeLast();
    EXPECT_EQ(chart(), SpreadsheetActionResult::Completed);
    EXPECT_EQ(driver.reportLaunchedFlag(), QStringLiteral("yes"));
}

TEST_F(SpreadsheetDriverTest, TypesNothingWhenNoWindowAppearsWithinAMinute) {
    excelOpensWindow = false;
    EXPECT_EQ(report(), SpreadsheetActionResult::Failed);
    EXPECT_FALSE(log.steps.join(u'\n').contains(QStringLiteral("activate")));
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    EXPECT_EQ(dialogs.shown, QStringList{notInFront});
    // This is the fake timer's count, so the test itself does not wait a minute. The upper bound
    // makes the driver give up less than a second after the minute is over.
    EXPECT_GE(timer.elapsedMs, 60000);
    EXPECT_LT(timer.elapsedMs, 61000);
    EXPECT_EQ(driver.reportLaunchedFlag(), QStringLiteral("yes")) << "set by the launch itself";
    EXPECT_EQ(timerStops, 1) << "the tick stays stopped";
}

TEST_F(SpreadsheetDriverTest, WaitsOnTheEventLoopForASlowWindow) {
    opensItsWindowAfter(40);
    // Calls the driver directly because report() would run all pending steps and leave no waiting
    // state to look at.
    driver.runReportAction({journal, dataDirectory});
    EXPECT_TRUE(driver.isBusy());
    EXPECT_TRUE(timer.hasPending()) << "the click returns; the wait is a timer step";
    EXPECT_FALSE(finished);

    // While an action is busy, a further one is dropped without disturbing it: the first still
    // completes below with its 17 sends.
    driver.runChartAction({journal, dataDirectory});
    EXPECT_EQ(launcher.launched.size(), 1) << "a click meanwhile starts no second copy";

    timer.runAll();
    EXPECT_EQ(finished, SpreadsheetActionResult::Completed);
    EXPECT_EQ(keystrokes.sent.size(), 17);
    const qsizetype activated = log.steps.indexOf(QStringLiteral("activate ") + excelTitle);
    // This has to be an ASSERT: a missing entry gives -1, and mid(0, -1) returns the whole list,
    // so the next check would look at the wrong steps.
    ASSERT_GE(activated, 0);
    EXPECT_FALSE(log.steps.mid(0, activated).join(u'\n').contains(QStringLiteral("send")))
        << "no key before the window is there and activated";
    EXPECT_FALSE(driver.isBusy());
}

struct FocusCase {
    const char* name;
    int stolenAfter;       // sends
    WindowId goesTo;       // the window that is active from then on
    int returnsAfterLooks; // -1: it never comes back
    // Either 17, the whole script, or the number of sends made before the focus was lost for good.
    int expectedSends;
};

ROW_PRINTS_ITS_NAME(FocusCase)

class SpreadsheetFocusTest : public SpreadsheetDriverTest,
                             public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SpreadsheetFocusTest, TypesOnlyWhileTheSpreadsheetIsActive) {
    const FocusCase& row = GetParam();
    int looks = 0;
    keystrokes.afterSend = [&](int sent) {
        if (sent == 1) { // the spreadsheet opens a dialog and a window of its own
            // Window 51 belongs to the spreadsheet through its owner, window 50. Window 60 has no
            // owner and belongs to it through its title. Both are added after the first send,
            // because the rows that activate them do so after sends 2 and 4.
            desktop.add(51, QStringLiteral("Open"), 50);
            desktop.add(60, QStringLiteral("Microsoft Excel - chart window"));
        }
        if (sent == row.stolenAfter)
            desktop.active = row.goesTo;
    };
    // Counts the walks that find the focus at the other window. With returnsAfterLooks 2, the walk
    // that raises the count to 3 activates window 50 before the list is taken, so it already sees
    // the spreadsheet in front. With -1 nothing is counted and the focus stays away.
    desktop.onWalk = [&] {
        if (desktop.active == row.goesTo && row.returnsAfterLooks >= 0 &&
            ++looks > row.returnsAfterLooks)
            desktop.active = 50;
    };

    const auto result = chart();
    EXPECT_EQ(keystrokes.sent.size(), row.expectedSends);
    // A shortened script must end as a failure with the message, while a complete one must show no
    // dialog, even if the focus was away for a short time.
    if (row.expectedSends == 17) {
        EXPECT_EQ(result, SpreadsheetActionResult::Completed);
        EXPECT_TRUE(dialogs.shown.isEmpty());
    } else {
        EXPECT_EQ(result, SpreadsheetActionResult::Failed);
        EXPECT_EQ(dialogs.shown, QStringList{notInFront});
    }
}

// In the first two rows typing stops right where the focus went, after 8 sends and after 1, so the
// focus is checked before each further send. The other rows reach all 17.
INSTANTIATE_TEST_SUITE_P(Focus, SpreadsheetFocusTest,
                         ::testing::Values(FocusCase{"ClickedAwayHalfWay", 8, 1, -1, 8},
                                           FocusCase{"NoWindowActiveAfterTheFirstSend", 1, noWindow,
                                                     -1, 1},
                                           FocusCase{"ItsOwnDialogCounts", 2, 51, -1, 17},
                                           FocusCase{"AnotherWindowOfItsOwnCounts", 4, 60, -1, 17},
                                           FocusCase{"BackWithinTheGraceTime", 3, 1, 2, 17}),
                         testing::PrintToStringParamName());

TEST_F(SpreadsheetDriverTest, LeavingTheProgramWhileWaitingTypesNothing) {
    opensItsWindowAfter(3);
    driver.runChartAction({journal, dataDirectory});
    // The action is waiting between two looks here. Its pending step still runs below, but must
    // neither signal an end nor show a message.
    lifeline.abandonRunningWalks();
    timer.runAll();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

struct TitleCase {
    const char* name;
    QList<FakeDesktopWindows::Window> windows;
    // An empty text means that no window matches.
    const char* expected;
};

ROW_PRINTS_ITS_NAME(TitleCase)

class SpreadsheetTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Builds a driver of its own, with no stop callback and no lifeline, because only the search is
// run and no action.
TEST_P(SpreadsheetTitleTest, FindsTheLastMatchingJudgedWindow) {
    StepLog log;
    FakeDesktopWindows desktop;
    desktop.windows = GetParam().windows;
    FakeUiEvents events;
    FakeLauncher launcher;
    FakeFileSystem files;
    LoggingKeystrokes keystrokes{log};
    FakeDialogs dialogs;
    const ProgramSettings settings;
    FakeStepTimer timer;
    SpreadsheetDriver driver{
        settings, {desktop, events, launcher, files, keystrokes, dialogs}, {}, nullptr, &timer};

    driver.findSpreadsheetWindow();
    EXPECT_EQ(driver.spreadsheetTitle(), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(events.count, desktop.windows.size()) << "pending events run after each window";
}

namespace {

// Without an owner given, the window stands for itself; with one, the owner's title is what gets
// judged.
FakeDesktopWindows::Window window(WindowId id, const char* title, WindowId owner = noWindow) {
    return {id, owner, QString::fromUtf8(title), {}, false};
}

} // namespace

// The title must begin with "Microsoft Excel" in exactly this case. An owned window is judged by
// its owner: "Open" owned by the spreadsheet yields the owner's title, whereas a window titled
// "Microsoft Excel" but owned by "Editor" yields nothing. When two match, the search goes on and
// the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Titles, SpreadsheetTitleTest,
    ::testing::Values(
        TitleCase{"ExactlyTheName",
                  {window(1, "Tarvio"), window(2, "Microsoft Excel")},
                  "Microsoft Excel"},
        TitleCase{"WithADocument",
                  {window(2, "Microsoft Excel - cost.xls")},
                  "Microsoft Excel - cost.xls"},
        TitleCase{"TooShort", {window(2, "Microsoft Exce")}, ""},
        TitleCase{"OtherCase", {window(2, "Microsoft excel"), window(3, "MICROSOFT EXCEL")}, ""},
        TitleCase{"NotAtTheStart", {window(2, " Microsoft Excel")}, ""},
        TitleCase{"EmptyTitle", {window(2, "")}, ""},
        TitleCase{"OwnedByTheSpreadsheet",
                  {window(3, "Open", 4), window(4, "Microsoft Excel - a")},
                  "Microsoft Excel - a"},
        TitleCase{
            "OwnedByAnotherProgram", {window(3, "Microsoft Excel", 4), window(4, "Editor")}, ""},
        TitleCase{"TwoMatchesTheLaterWins",
                  {window(2, "Microsoft Excel - first"), window(3, "Tarvio"),
                   window(4, "Microsoft Excel - second")},
                  "Microsoft Excel - second"}),
    testing::PrintToStringParamName());

TEST_F(SpreadsheetDriverTest, WritesTheWorkingCopyIntoTheDirectoryShownAtTheClick) {
    const QByteArray journalBytes = files.files.value(journal);
    // Different old content makes it visible that the copy overwrites the file instead of failing
    // or keeping it.
    files.files.insert(QStringLiteral("d:\\other\\tarvio.txt"), QByteArray("old"));

    EXPECT_EQ(chart(QStringLiteral("d:\\other")), SpreadsheetActionResult::Completed);
    EXPECT_EQ(files.files.value(QStringLiteral("d:\\other\\tarvio.txt")), journalBytes)
        << "an existing working copy is replaced";
    EXPECT_EQ(files.files.value(journal), journalBytes) << "the journal itself stays as it was";
    EXPECT_EQ(keystrokes.sent.value(6), QStringLiteral("d:\\other\\tarvio.txt"));
}

TEST_F(SpreadsheetDriverTest, DoesNotDoubleTheSeparatorInADriveRoot) {
    // The root already ends in a separator, so the name is simply appended; other directories get
    // one in between.
    EXPECT_EQ(report(QStringLiteral("c:\\")), SpreadsheetActionResult::Completed);
    EXPECT_TRUE(files.files.contains(QStringLiteral("c:\\tarvio.txt")));
    EXPECT_EQ(keystrokes.sent.value(6), QStringLiteral("c:\\tarvio.txt"));
    EXPECT_EQ(workingCopyPath(QStringLiteral("/home/me/costs")),
              QStringLiteral("/home/me/costs/tarvio.txt"))
        << "a directory outside every drive keeps its native separator";
}

TEST_F(SpreadsheetDriverTest, TypesPathsLiterally) {
    // Percent signs and braces have a meaning in the keystroke notation, as in "%F" and "{Enter}",
    // so they are wrapped when a path is typed: 100% becomes 100{%} and {m} becomes {{}m{}}. The
    // copy must still use the raw path, or the file would get a different name from the one typed.
    settings.chartMacroPath = QStringLiteral("c:\\100%\\{m}.xlm");
    EXPECT_EQ(run([&] {
                  driver.runChartAction({journal, QStringLiteral("c:\\a%b{")});
              }),
              SpreadsheetActionResult::Completed);
    EXPECT_EQ(keystrokes.sent.value(2), QStringLiteral("c:\\100{%}\\{{}m{}}.xlm"));
    EXPECT_EQ(keystrokes.sent.value(6), QStringLiteral("c:\\a{%}b{{}\\tarvio.txt"));
    EXPECT_TRUE(files.files.contains(QStringLiteral("c:\\a%b{\\tarvio.txt")))
        << "the file itself is named as it is";
}

TEST(EscapeKeystrokeText, WrapsEveryNotationCharacterInBraces) {
    EXPECT_EQ(escapeKeystrokeText(QStringLiteral("c:\\data\\x y.txt")),
              QStringLiteral("c:\\data\\x y.txt"));
    // Each character is wrapped once, and the braces added for it are not wrapped again: four
    // characters become four groups of three.
    EXPECT_EQ(escapeKeystrokeText(QStringLiteral("%{}%")), QStringLiteral("{%}{{}{}}{%}"));
    // Escaped this way, the name of a key is typed as seven ordinary characters instead of
    // pressing the key.
    EXPECT_EQ(escapeKeystrokeText(QStringLiteral("{Enter}")), QStringLiteral("{{}Enter{}}"));
}

TEST_F(SpreadsheetDriverTest, ReportsAFailedLaunchAndSendsNothing) {
    launcher.succeed = false;
    EXPECT_EQ(report(), SpreadsheetActionResult::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("inform [stop] <Tarvio> ")));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("could not be started")));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("c:\\excel\\excel.exe")));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("not found"))) << "the launcher's reason";
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    // The flag follows a successful launch: it stays empty here, but is set when the program
    // starts and its window does not appear. A later report click is therefore not silenced by
    // this failure.
    EXPECT_EQ(driver.reportLaunchedFlag(), QString()) << "nothing was launched";
    EXPECT_EQ(timerStops, 1);
}

TEST_F(SpreadsheetDriverTest, ReportsAFailedCopyAndSendsNothing) {
    // Only the target of the copy fails; the journal itself can be read.
    files.failingPaths << QStringLiteral("c:\\data\\tarvio.txt");
    EXPECT_EQ(chart(), SpreadsheetActionResult::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("could not be copied")));
    EXPECT_TRUE(dialogs.shown[0].contains(journal));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("c:\\data\\tarvio.txt")));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("not started")));
    EXPECT_TRUE(launcher.launched.isEmpty()) << "nothing to start the program for";
    EXPECT_TRUE(keystrokes.sent.isEmpty());

    dialogs.shown.clear();
    files.files.clear();
    EXPECT_EQ(chart(), SpreadsheetActionResult::Failed) << "a missing journal";
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(keystrokes.sent.isEmpty());
}

TEST_F(SpreadsheetDriverTest, StopsAtTheFirstFailedSend) {
    // Sends 1 to 3 succeed and the fourth fails, so four are recorded and the remaining 13 of the
    // script are not tried.
    keystrokes.failFrom = 3;
    EXPECT_EQ(chart(), SpreadsheetActionResult::Failed);
    EXPECT_EQ(keystrokes.sent.size(), 4);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("keystrokes could not be sent")));
}

TEST_F(SpreadsheetDriverTest, LeavingTheProgramDuringAWalkEndsTheAction) {
    // "&Exit" handled between two windows of the first walk, then of the second.
    events.onPending = [this] { lifeline.abandonRunningWalks(); };
    EXPECT_EQ(report(), std::nullopt);
    // The timer is stopped before the first walk, so that one stop is all that remains of an
    // action abandoned there.
    expectNothingDoneBeyondTheStop();

    events.onPending = [this] {
        // Lets the walk before the launch pass and acts only once a launch is recorded, so the
        // action is abandoned while it looks for the new window.
        if (!launcher.launched.isEmpty())
            lifeline.abandonRunningWalks();
    };
    EXPECT_EQ(chart(), std::nullopt) << "an action of a program that has been left just stops";
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
