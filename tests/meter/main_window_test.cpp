/*
 * Drives the main window through its buttons, with the desktop, launcher, dialogs, serial port and
 * files replaced by recording fakes, and checks labels, captions, counters and what was written. A
 * test prepares info.ini or the fakes, calls open(), then clicks controls by name and calls tick()
 * by hand. Because ticks are made by hand, time is counted even in tests where Start was never
 * clicked; a counting tick adds five seconds. The fakes keep their records for the whole test, so
 * a test that needs a fresh record clears it at that point.
 */
#include "fakes/qt_printers.h"
#include "main_window_fixture.h"
#include "windows/ui/info_window.h"

#include <QCloseEvent>

namespace {

// The path is spelled with backslashes because the fake file system is keyed by this exact text;
// another spelling of the same path would find no entry.
const QString journal = QStringLiteral("c:\\data\\cost.tvc");
const QString zeroTime = QStringLiteral("00:00:00");

class MainWindowTest : public MainWindowFixture {
protected:
    // The client window is added only when id 70 is absent, so the helper can be called again in
    // one test. The plus in the title makes the ticks count as extended time: two ticks give
    // 00:00:10 in Label2.
    void countExtendedTime(int ticks) {
        if (!desktop.find(70))
            desktop.add(70, QStringLiteral("WinCIM +"));
        for (int i = 0; i < ticks; ++i)
            tick();
    }
};

TEST_F(MainWindowTest, LoadAppliesTheSettingsInOrder) {
    // LastRun is a day serial with the time as its fraction: 46300 is 5 October 2026, and .75
    // would be 18:00. The journal date takes the day part, hence 05.10.26. ComPort counts from one
    // and the device from zero, so 3 becomes ttyS2.
    writeIni(QStringLiteral("[Tarvio]\nTop=1500\nLeft=3000\nLastRun=46300.75\nComPort=3\n"));
    MainWindow& main = open();

    EXPECT_EQ(main.pos(), QPoint(main.twips().toPixelsX(3000), main.twips().toPixelsY(1500)));
    EXPECT_EQ(meter().journal.journalDate, QStringLiteral("05.10.26"));
    EXPECT_TRUE(main.alwaysOnTop());
    // Comparing the whole list also proves that loading makes no other recorded desktop call, and
    // that the request is made before the window is shown.
    EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("topmost %1 on").arg(main.winId())});
    EXPECT_TRUE(button("Command5")->isEnabled());
    EXPECT_EQ(main.serialDevice(), QStringLiteral("/dev/ttyS2"));
    EXPECT_FALSE(main.isMetering());
    EXPECT_EQ(caption("Command4"), QStringLiteral("&Pause"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvio"));
    EXPECT_EQ(text("Label12"), QStringLiteral("Basic"));
    EXPECT_TRUE(files.calls.isEmpty()) << "loading writes nothing";

    main.show();
    EXPECT_EQ(desktop.calls.size(), 2) << "the window manager hears it again once mapped";
    EXPECT_EQ(desktop.calls.last(), QStringLiteral("topmost %1 on").arg(main.winId()));
}

TEST_F(MainWindowTest, LanguageNotInstalledDisablesTheReportingButton) {
    writeIni(QStringLiteral("[Tarvio]\nLanguage=N\n"));
    open();
    EXPECT_FALSE(button("Command5")->isEnabled());
    // The button's state is not fixed at load: the setter can enable it again although the setting
    // still names the language that is not installed.
    window->setReportingEnabled(true);
    EXPECT_TRUE(button("Command5")->isEnabled());
}

// Each row starts from one of the four states of metering and the Pause
// caption and takes one of the three actions that switch them.
TEST_F(MainWindowTest, StateTableOfMeteringAndThePauseCaption) {
    // ChartOrReport has no button here: it stands for a direct call of stopMetering(), which ends
    // metering and leaves the caption alone.
    enum class Action { Start, Pause, ChartOrReport };
    struct Row {
        bool meteringBefore;
        const char* captionBefore;
        Action action;
        bool meteringAfter;
        const char* captionAfter;
    };
    // The caption, not the metering state, decides what Pause does. With "&Pause" it stops
    // metering and shows "&Resume", even if nothing was being metered; with "&Resume" it starts
    // metering and shows "&Pause", even if metering was already on. Start switches metering on and
    // keeps the caption, which is how metering with "&Resume" showing comes about.
    const Row rows[] = {
        {false, "&Pause", Action::Start, true, "&Pause"},
        {false, "&Pause", Action::Pause, false, "&Resume"},
        {false, "&Pause", Action::ChartOrReport, false, "&Pause"},
        {true, "&Pause", Action::Start, true, "&Pause"},
        {true, "&Pause", Action::Pause, false, "&Resume"},
        {true, "&Pause", Action::ChartOrReport, false, "&Pause"},
        {false, "&Resume", Action::Start, true, "&Resume"},
        {false, "&Resume", Action::Pause, true, "&Pause"},
        {false, "&Resume", Action::ChartOrReport, false, "&Resume"},
        {true, "&Resume", Action::Start, true, "&Resume"},
        {true, "&Resume", Action::Pause, true, "&Pause"},
        {true, "&Resume", Action::ChartOrReport, false, "&Resume"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.meteringBefore << " " << row.captionBefore << " " << int(row.action));
        MainWindow& main = open();
        // Pause has to be clicked before Start. In the other order the Pause click would stop the
        // metering that Start had begun, and the state of metering under "&Resume" could not be
        // reached.
        if (QString::fromLatin1(row.captionBefore) == QStringLiteral("&Resume"))
            click("Command4");
        if (row.meteringBefore)
            click("Command1");
        // These two are assertions that end the test, because a row that starts from the wrong
        // state would say nothing about its action.
        ASSERT_EQ(main.isMetering(), row.meteringBefore);
        ASSERT_EQ(caption("Command4"), QString::fromLatin1(row.captionBefore));

        switch (row.action) {
        case Action::Start:
            click("Command1");
            break;
        case Action::Pause:
            click("Command4");
            break;
        case Action::ChartOrReport:
            window->stopMetering();
            break;
        }
        EXPECT_EQ(main.isMetering(), row.meteringAfter);
        EXPECT_EQ(caption("Command4"), QString::fromLatin1(row.captionAfter));
    }
}

TEST_F(MainWindowTest, StartWithAClientWindowOpenLaunchesNothingAndMarksNoTitle) {
    desktop.add(70, QStringLiteral("CompuServe Information Manager"));
    MainWindow& main = open();
    click("Command1");

    EXPECT_TRUE(launcher.launched.isEmpty());
    EXPECT_TRUE(main.isMetering());
    EXPECT_EQ(desktop.titleOf(70), QStringLiteral("CompuServe Information Manager"));
    // The interval is in milliseconds and has to agree with the five seconds that a tick adds to
    // the counters; changing one without the other makes the meter run fast or slow.
    EXPECT_EQ(main.timer(QStringLiteral("Timer1"))->interval(), 5000);
}

TEST_F(MainWindowTest, StartWithoutAClientWindowLaunchesItEachTime) {
    MainWindow& main = open();
    click("Command1");
    click("Command1"); // before the client has opened its window
    // Start decides by the windows it finds, not by remembering an earlier launch, so a second
    // click launches again. The extra parentheses keep the macro from splitting the list at its
    // comma.
    EXPECT_EQ(launcher.launched, (QStringList{"wincim.exe 1", "wincim.exe 1"}));
    EXPECT_TRUE(main.isMetering());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MainWindowTest, StartWithOnlyOtherWindowsLaunchesTheClient) {
    // Near misses: the client's names elsewhere in the title, or cut short.
    const char* const titles[] = {"Notepad",      "My WinCIM notes", " WinCIM", "WinCI",
                                  "CompuTrace +", "Compu",           "",        "Tarvio"};
    // The titles get ids 70 to 77 in array order, and the check at the end walks the same ids
    // again, so both loops have to start from the same number.
    WindowId id = 70;
    for (const char* title : titles)
        desktop.add(id++, QString::fromLatin1(title));
    MainWindow& main = open();
    click("Command1");

    EXPECT_EQ(launcher.launched, QStringList{"wincim.exe 1"});
    EXPECT_TRUE(main.isMetering());
    id = 70;
    for (const char* title : titles)
        EXPECT_EQ(desktop.titleOf(id++), QString::fromLatin1(title)) << "no title is marked";
}

TEST_F(MainWindowTest, PauseBeforeStartThenResumeMetersWithoutLaunchingTheClient) {
    MainWindow& main = open();
    click("Command4");
    EXPECT_EQ(caption("Command4"), QStringLiteral("&Resume"));
    EXPECT_FALSE(main.isMetering());

    // The caption now reads "&Resume", so this click starts metering. Unlike Start, this way in
    // does not look for the client or launch it.
    click("Command4");
    EXPECT_EQ(caption("Command4"), QStringLiteral("&Pause"));
    EXPECT_TRUE(main.isMetering());
    EXPECT_TRUE(launcher.launched.isEmpty()) << "no client window is open, and none is launched";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MainWindowTest, StartShowsZeroBandTimesUntilTheNextCountedTick) {
    open();
    countExtendedTime(2);
    ASSERT_EQ(text("Label2"), QStringLiteral("00:00:10"));
    click("Command1");
    // Start overwrites the displayed texts but not the counters behind them. The next counted tick
    // shows the real sum again: 10 seconds kept plus 5 new ones give 00:00:15.
    EXPECT_EQ(text("Label2"), zeroTime);
    EXPECT_EQ(text("Label8"), zeroTime);
    EXPECT_EQ(meter().counters.extendedHighSeconds, 10) << "the counters keep their values";
    tick();
    EXPECT_EQ(text("Label2"), QStringLiteral("00:00:15"));
    EXPECT_EQ(text("Label8"), zeroTime);
}

TEST_F(MainWindowTest, StartWhoseLaunchFailsChangesNothing) {
    MainWindow& main = open();
    countExtendedTime(1);
    // With the client window gone, Start has to launch, and the launcher is set to fail. The tick
    // before it leaves a text in Label2 that a successful Start would have replaced by zeros.
    desktop.windows.clear();
    launcher.succeed = false;
    click("Command1");

    EXPECT_EQ(dialogs.shown, QStringList{"inform <Tarvio> Could not start Wincim\rnot found"})
        << "the launcher's reason is told";
    EXPECT_FALSE(main.isMetering());
    EXPECT_EQ(text("Label2"), QStringLiteral("00:00:05"));
    // Label8 is still empty because the tick counted no time for it; a Start that got through
    // would have written 00:00:00 here.
    EXPECT_EQ(text("Label8"), QString());
}

TEST_F(MainWindowTest, AMissingSerialPortIsToldOnceAfterTheStart) {
    serialPort.missingDevices << QStringLiteral("/dev/ttyS1");
    open();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "not while the window is being made";
    // The message is queued while the window is made and appears when the event loop runs, so
    // without this call the list would still be empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown, QStringList{"inform <Tarvio> The serial port /dev/ttyS1 does not "
                                         "exist: the line counts as connected."});
    countExtendedTime(2);
    // Runs the events once more, so that a second message queued by the ticks would show up before
    // the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.size(), 1) << "once per run";
    EXPECT_TRUE(check("Check1")->isChecked()) << "and the line counts as busy";
}

TEST_F(MainWindowTest, AnExistingSerialPortIsNotMentioned) {
    open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MainWindowTest, TickShowsTheMeterAndTakesTheExtendedTerminalOption) {
    MainWindow& main = open();
    main.show();
    // No client window is added in this test: the ticked option alone makes the tick count
    // extended time.
    check("Check2")->setChecked(true);
    tick();

    EXPECT_EQ(text("Label4"), QStringLiteral("00:00:05"));
    EXPECT_EQ(text("Label2"), QStringLiteral("00:00:05"));
    EXPECT_EQ(text("Label12"), QStringLiteral("Extented"));
    auto* mode = main.control<QLabel>(QStringLiteral("Label12"));
    EXPECT_EQ(mode->palette().color(mode->foregroundRole()), QColor(255, 0, 0));
    EXPECT_TRUE(check("Check1")->isChecked());
    EXPECT_FALSE(text("Label5").isEmpty());
    EXPECT_FALSE(text("Label11").isEmpty());

    // A free port means that the line is idle. The tick still refreshes the check box but adds no
    // time, so Label4 stays at five seconds.
    serialPort.portFree = true;
    tick();
    EXPECT_FALSE(check("Check1")->isChecked());
    EXPECT_EQ(text("Label4"), QStringLiteral("00:00:05"));
}

TEST_F(MainWindowTest, MinimizedWindowShowsTheTotalCostInItsCaption) {
    MainWindow& main = open();
    main.show();
    countExtendedTime(1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvio"));

    main.setWindowState(Qt::WindowMinimized);
    // The meter learns of the new window state at once, while the caption is checked after the
    // next tick.
    EXPECT_TRUE(meter().minimized);
    tick();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvio:") + text("Label5"));

    main.setWindowState(Qt::WindowNoState);
    tick();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvio"));

    main.setWindowState(Qt::WindowMinimized);
    // The cost goes into the caption only while a client window exists. Here the window is
    // minimized but the tick finds no client, so the plain name remains.
    desktop.windows.clear();
    tick();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvio")) << "no client window";
}

TEST_F(MainWindowTest, TopOfDeskTogglesWithoutMovingTheWindow) {
    MainWindow& main = open();
    main.show();
    const QRect before = main.geometry();
    // Drops the requests made by opening and showing, so that the list below holds just the two
    // clicks. The window starts on top, which is why "off" comes first.
    desktop.calls.clear();

    click("Command7");
    EXPECT_FALSE(main.alwaysOnTop());
    click("Command7");
    EXPECT_TRUE(main.alwaysOnTop());
    const QString id = QString::number(main.winId());
    EXPECT_EQ(desktop.calls, (QStringList{"topmost " + id + " off", "topmost " + id + " on"}));
    EXPECT_EQ(main.geometry(), before);
    EXPECT_EQ(caption("Command7"), QStringLiteral("Top of Desk"));
}

// A tiling window manager reads the size the window is made for from its
// size hints; the frame stays resizable.
TEST_F(MainWindowTest, ItsSizeHintsGiveItsOwnSizeAsTheBaseSize) {
    MainWindow& main = open();
    main.show();
    EXPECT_EQ(main.baseSize(), main.size());
    EXPECT_EQ(main.sizeIncrement(), QSize(1, 1)) << "without it Qt writes no base size";
    // Equal minimum and maximum sizes would fix the frame, so this guards against getting the
    // hints by way of a fixed size.
    EXPECT_NE(main.minimumSize(), main.maximumSize());
}

// Where the desktop keeps no window on top (sway), switching Top of Desk on
// says so, once a run; switching it off says nothing.
TEST_F(MainWindowTest, TopOfDeskSaysOnceWhereTheDesktopCannotHoldIt) {
    desktop.keepsOnTop = false;
    MainWindow& main = open();
    main.show();
    dialogs.shown.clear();

    // Each round switches off and then on again. Two rounds therefore make two attempts to go on
    // top, and the single message shows that the second attempt stays quiet.
    for (int round = 0; round < 2; ++round) {
        click("Command7");
        click("Command7");
    }
    EXPECT_TRUE(main.alwaysOnTop());
    EXPECT_EQ(dialogs.shown,
              QStringList{"inform <Tarvio> This desktop does not let Tarvio keep its window above "
                          "the others: Top of Desk has no effect here."});
}

TEST_F(MainWindowTest, SaveTwiceWritesOneLine) {
    open();
    // Twelve ticks of five seconds make the 00:01:00 expected in the journal line and in Label2.
    countExtendedTime(12);
    click("Command2");
    click("Command2");

    const QList<QByteArray> lines = files.files[journal].split('\n');
    // A line that ends in a newline splits into the line and an empty rest, so two pieces mean one
    // line. The assertion also protects the access to the first piece.
    ASSERT_EQ(lines.size(), 2) << files.files[journal].constData();
    EXPECT_TRUE(lines[0].startsWith("22.12.26\t12:00:00\t00:01:00\t"));
    EXPECT_FALSE(meter().counters.costsWaiting());
    EXPECT_EQ(text("Label2"), QStringLiteral("00:01:00")) << "the texts stay until the next tick";
}

// The ways of leaving through the window; the logic's own tests cover the
// rest of the cases.
TEST_F(MainWindowTest, LeavingWritesThePositionAndLastRun) {
    struct Row {
        const char* name;
        bool byExitButton;
        bool countFirst;
        bool answerYes;
        QString lastRun; // "-": not written
        bool journalLine;
    };
    // Exit writes LastRun as a bare day, 46378 for 22 December 2026, whatever the answer. Closing
    // writes it only in the row that saves costs, and then with the time: .5 is noon. Answering
    // yes means leaving without saving, so no journal line follows.
    const Row rows[] = {
        {"exit, nothing counted", true, false, true, "46378", false},
        {"exit, costs kept", true, true, false, "46378", true},
        {"exit, costs dropped", true, true, true, "46378", false},
        {"close, nothing counted", false, false, true, "-", false},
        {"close, costs kept", false, true, false, "46378.5", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so files, dialogs, the end counter and info.ini are reset by
        // hand; otherwise a journal line or LastRun of one row could satisfy the next.
        files.files.clear();
        dialogs.shown.clear();
        writeIni(QStringLiteral("[Tarvio]\nTop=1500\nLeft=3000\n"));
        MainWindow& main = open();
        main.show();
        if (row.countFirst)
            countExtendedTime(1);
        dialogs.answerYes = row.answerYes;

        if (row.byExitButton)
            click("Command3");
        else
            EXPECT_TRUE(main.close());

        EXPECT_EQ(programEnds, 1);
        programEnds = 0;
        EXPECT_TRUE(main.hasLeft());
        EXPECT_FALSE(main.isVisible());
        EXPECT_FALSE(main.isMetering());
        // The window was not moved, so the position read from info.ini has to survive the
        // conversion to pixels and back unchanged.
        EXPECT_EQ(iniValue("Top"), QStringLiteral("1500"));
        EXPECT_EQ(iniValue("Left"), QStringLiteral("3000"));
        EXPECT_EQ(iniValue("LastRun"), row.lastRun);
        EXPECT_EQ(dialogs.shown.size(), row.countFirst ? 1 : 0);
        EXPECT_EQ(files.files.contains(journal), row.journalLine);
        QFile::remove(iniFile.path());
    }
}

TEST_F(MainWindowTest, ClosingIsRefusedWhenTheUserStaysForAJournalThatFailed) {
    MainWindow& main = open();
    main.show();
    countExtendedTime(1);
    files.failingPaths << journal;
    // The answers are used in order. The first question is whether to drop the costs; saving then
    // fails on the journal, which brings the second question, whether to leave anyway.
    dialogs.answers = {false, false}; // keep the costs; do not leave without them

    EXPECT_FALSE(main.close());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(main.isVisible());
    // An empty info.ini shows that neither position nor LastRun is written before the user's last
    // answer is known.
    EXPECT_EQ(ini(), QString()) << "nothing is written when the user stays";
}

TEST_F(MainWindowTest, OpeningButtonsShowTheirWindowAndInfoOnce) {
    MainWindow& main = open();
    main.show();
    click("Command5");
    // Kept as an address to compare with later. Leaving unloads the info window, so the pointer
    // must not be followed after the Exit click.
    InfoWindow* info = hub().info().get();
    click("Command5");
    EXPECT_TRUE(hub().reporting().isVisible());
    EXPECT_TRUE(hub().info().isVisible());
    EXPECT_EQ(hub().info().get(), info) << "nothing is duplicated";

    click("Command6");
    click("Command8");
    EXPECT_TRUE(hub().settingsWindow().isVisible());
    EXPECT_TRUE(hub().explain().isVisible());
    EXPECT_EQ(hub().info().get(), info);

    click("Command3");
    EXPECT_FALSE(hub().reporting().isLoaded()) << "leaving closes every window";
    EXPECT_FALSE(hub().settingsWindow().isLoaded());
    EXPECT_FALSE(hub().explain().isLoaded());
    EXPECT_FALSE(hub().info().isLoaded());
}

} // namespace
