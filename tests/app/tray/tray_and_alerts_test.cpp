/*
 * Drives the tray icon, the budget window and the notifications against the real main window, with
 * fakes for clock, files, desktop and dialogs, and a private session bus where a recording service
 * takes the notifications. The fixture connects service and program to that bus; start() builds
 * the windows and then the wiring, and close() takes them down in reverse, so a test can call both
 * again to play a restart. Tests act through menu entries, buttons and directly called ticks, then
 * read tooltips, fake journals and the titles that arrived. The record of given alerts belongs to
 * the fixture and so carries over a restart.
 */
#include "app/checkpoint_hookup.h"
#include "app/program_windows.h"
#include "app/tray_and_alerts.h"
#include "fakes/dbus/private_session_bus.h"
#include "fakes/dbus/recording_notification_service.h"
#include "fakes/fake_services.h"
#include "fakes/fake_state_file.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"
#include "journal/saving_and_leaving.h"
#include "meter/tray_status.h"
#include "meter/ui/main_window.h"
#include "meter/ui/tray_icon.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upper limit for a wait, not a delay: the waits end as soon as their condition holds.
constexpr int busWaitMs = 10'000;
// SetUp() opens the connection under this name; start() and notificationsDelivered() look it up by
// the same name. They have to share it, since the bus keeps messages in order only for one sender.
const QString programConnection = QStringLiteral("program");

// A total made of a single day's entry, with the cost in euros.
MonthTotal journalsOf(const QDate& day, double cost, qint64 seconds) {
    MonthTotal total;
    total.add(day, cost, seconds);
    return total;
}

// What the journals hold; the test sets it before the wiring reads it.
class FakeJournals : public MonthToDateSource {
public:
    explicit FakeJournals(MonthTotal held) : total(held) {}
    // Ignores the date asked for. The entries keep their own days, so which of them count in a
    // month is settled by the caller.
    MonthTotal read(const QDate&) override { return total; }
    MonthTotal total;
};

// The machine's own session bus is out of reach: only the private one counts.
struct ApplicationFirst {
    // As a base listed before FakeServices this runs first, and bases are built before members:
    // the address is set and the application exists before the fakes, the private bus and the
    // windows.
    ApplicationFirst() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        ensureApplication();
    }
};

class TrayAndAlertsTest : public testing::Test, protected ApplicationFirst, protected FakeServices {
protected:
    // The German locale gives the decimal commas and euro signs that the tests compare, and lets
    // them type "0,50" into the budget window.
    TrayAndAlertsTest() : FakeServices(QLocale(QLocale::German, QLocale::Germany)) {}

    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        service =
            std::make_unique<RecordingNotificationService>(bus.connect(QStringLiteral("service")));
        ASSERT_TRUE(service->registered());
        bus.connect(programConnection);
    }
    void TearDown() override { close(); }

    // The program as main() starts it: the window, then the tray and alerts.
    // wiredFirst: what main() wires to the window before the tray.
    void start(MonthTotal journals = {}, std::function<void()> wiredFirst = {},
               std::function<QStringList()> warnings = {}) {
        windows =
            std::make_unique<ProgramWindows>(services(), settingsFile, autostart(),
                                             ProgramModules({QStringLiteral(TARVIO_MODULES_DIR)}));
        window = &windows->mainWindow();
        if (wiredFirst)
            wiredFirst();
        window->show();
        TrayAndAlertsSetup setup;
        setup.warnings = std::move(warnings);
        setup.bus = QDBusConnection(programConnection);
        setup.journals = std::make_shared<FakeJournals>(journals);
        wiring = std::make_unique<TrayAndAlerts>(*windows, alertsGiven, std::move(setup));
        // The spy is made after the constructor, so the signal has to come from the event loop,
        // not while the wiring is built. After this wait the month to date includes the journals.
        QSignalSpy read(wiring.get(), &TrayAndAlerts::journalsRead);
        ASSERT_TRUE(read.wait(busWaitMs));
    }
    // The wiring goes first because it was built on *windows. Deferred deletes run after each
    // step, so that objects given to deleteLater() are gone before the next step. A second call
    // does no harm, as TearDown() makes one after a test that restarted.
    void close() {
        wiring.reset();
        runDeferredDeletes();
        window = nullptr;
        windows.reset();
        runDeferredDeletes();
    }

    // The entry is looked up before the refresh, so the refresh has to update the same QAction and
    // not replace it.
    void choose(const char* entryName) {
        QAction* entry = wiring->tray()->menu()->findChild<QAction*>(QLatin1String(entryName));
        ASSERT_TRUE(entry) << entryName;
        // The menu refreshes itself as it opens.
        emit wiring->tray()->menu()->aboutToShow();
        entry->trigger();
    }
    // Announces the opening first, because the texts are brought up to date then and not when the
    // window's state changes.
    QString entryText(const char* entryName) const {
        emit wiring->tray()->menu()->aboutToShow();
        return wiring->tray()->menu()->findChild<QAction*>(QLatin1String(entryName))->text();
    }
    QPushButton* button(const char* name) const {
        return window->control<QPushButton>(QLatin1String(name));
    }
    // Calls the timer's handler directly, so no real time passes. In the budget tests a tick
    // meters 5 seconds: 30 ticks show as 00:02:30.
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            window->meterTimerTicked();
    }

    // Every notification sent so far, once the bus has delivered them: a
    // call of our own behind them comes back only after they are through.
    QStringList notificationsDelivered() {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
        // Asynchronous, with the event loop running: the recording service lives in this process
        // and could not answer during a blocking call.
        QDBusPendingCallWatcher behind(QDBusConnection(programConnection).asyncCall(call));
        EXPECT_TRUE(QTest::qWaitFor([&] { return behind.isFinished(); }, busWaitMs));
        QStringList titles;
        // A received line reads "title: text"; the part before the first ": " is kept.
        for (const QString& each : service->received)
            titles << each.section(QStringLiteral(": "), 0, 0);
        // Emptied so that each call returns only what came since the last one, and an empty list
        // means nothing new was sent.
        service->received.clear();
        return titles;
    }

    // Replaces the whole file; QFile closes it on leaving the scope. Tests call this before
    // start(), so that the windows are built on these settings.
    void writeIni(const QByteArray& text) {
        QFile file(settingsFile.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Declared before the other members and so destroyed after them: the service and the program's
    // objects end while the bus still runs.
    PrivateSessionBus bus;
    FakeStateFile alertsGiven; // outlives a restart
    std::unique_ptr<RecordingNotificationService> service;
    std::unique_ptr<ProgramWindows> windows;
    // Owned by windows; null from close() until the next start().
    MainWindow* window = nullptr;
    std::unique_ptr<TrayAndAlerts> wiring;
};

TEST_F(TrayAndAlertsTest, TrayEntriesDoWhatTheMainWindowsButtonsDo) {
    start();
    ASSERT_TRUE(wiring->tray());

    choose("pauseEntry");
    EXPECT_EQ(button("Command4")->text(), QStringLiteral("&Resume"));
    EXPECT_FALSE(window->isMetering());
    EXPECT_EQ(entryText("pauseEntry"), QStringLiteral("&Resume"));
    EXPECT_TRUE(wiring->tray()->icon()->toolTip().startsWith(QStringLiteral("Tarvio: paused")));

    // The meter is still paused here, so this shows both the launch and the end of the pause.
    choose("startEntry");
    EXPECT_EQ(launcher.launched, QStringList{QStringLiteral("wincim.exe 1")});
    EXPECT_TRUE(window->isMetering());
    EXPECT_TRUE(wiring->tray()->icon()->toolTip().startsWith(QStringLiteral("Tarvio: metering")));

    desktop.add(70, QStringLiteral("WinCIM +"));
    ticks(2);
    choose("saveEntry");
    EXPECT_EQ(files.files.value(QStringLiteral("c:\\data\\cost.tvc")).count("\r\n"), 1)
        << "one period closed into the journal";

    choose("showHideEntry");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(entryText("showHideEntry"), QStringLiteral("S&how Tarvio"));
    choose("showHideEntry");
    EXPECT_TRUE(window->isVisible());

    // The spy sits on the window's own action, so the tray entry has to trigger that action and
    // not open the history in a way of its own.
    QAction* costHistory = window->findChild<QAction*>(QStringLiteral("costHistory"));
    ASSERT_TRUE(costHistory);
    QSignalSpy historyOpened(costHistory, &QAction::triggered);
    choose("historyEntry");
    EXPECT_EQ(historyOpened.size(), 1) << "what the right-click menu's entry does";
    choose("budgetEntry");
    EXPECT_TRUE(wiring->budgetWindow().isVisible());
    EXPECT_TRUE(window->actions().contains(wiring->budgetAction()))
        << "the main window's right-click menu offers it as well";

    // Exit asks the question of the window's own "&Exit", and "Yes" leaves.
    ticks(1);
    dialogs.answerYes = true;
    choose("exitEntry");
    // The whole list is compared, so this also shows that no earlier step opened a box.
    EXPECT_EQ(dialogs.shown,
              QStringList{FakeDialogs::describe(QStringLiteral("ask"), exitQuestion,
                                                exitQuestionTitle, UserDialogs::Icon::Question)});
    EXPECT_TRUE(window->hasLeft());
    EXPECT_FALSE(wiring->tray()->icon()->isVisible());
}

// A state folder that is read-only or full: no crash protection, and the
// user knows it, once a run in a box and in the tooltip while it lasts.
TEST_F(TrayAndAlertsTest, ACheckpointThatCannotBeWrittenIsToldOnceAndShownWhileItLasts) {
    FakeStateFile checkpoint;
    checkpoint.failWrites = true;
    CheckpointKeeper keeper(checkpoint);
    const QString folder = QStringLiteral("/home/user/.local/state/tarvio");
    const QString tooltipLine = checkpointFailureLine(folder);
    // The keeper is wired to the window before the tray exists. The tooltip line comes from a
    // function, so it can follow keeper.failing() as that changes.
    start(
        {}, [&] { keepPeriodInCheckpoint(*windows, keeper, {}, folder); },
        [&] { return keeper.failing() ? QStringList{tooltipLine} : QStringList(); });
    const QString toldOnce =
        FakeDialogs::describe(QStringLiteral("inform"), checkpointFailureMessage(folder), QString(),
                              UserDialogs::Icon::None);
    choose("startEntry");
    desktop.add(70, QStringLiteral("WinCIM +"));
    ticks(2);
    // Lets queued work run, so that a box posted by a tick is counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.count(toldOnce), 1);
    EXPECT_TRUE(wiring->tray()->icon()->toolTip().endsWith(u'\n' + tooltipLine))
        << qPrintable(wiring->tray()->icon()->toolTip());
    const int tries = checkpoint.replaces;

    checkpoint.failWrites = false;
    ticks(1);
    EXPECT_GT(checkpoint.replaces, tries) << "tried again at each tick";
    EXPECT_TRUE(checkpoint.contents);
    EXPECT_FALSE(wiring->tray()->icon()->toolTip().contains(tooltipLine));

    // A second failure in the same run: the tooltip line returns, the box does not.
    checkpoint.failWrites = true;
    ticks(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.count(toldOnce), 1) << "once a run";
    EXPECT_TRUE(wiring->tray()->icon()->toolTip().contains(tooltipLine));
}

// A change of day closes the period on a tick, where no box may stop the
// meter: a line the journal refuses (a share away) shows in the tooltip
// until a later line takes it along.
TEST_F(TrayAndAlertsTest, ALineATickCouldNotWriteShowsInTheTooltipUntilItIsWritten) {
    const QString journal = QStringLiteral("c:\\data\\cost.tvc");
    const QString waiting = waitingLinesWarning(1, journal);
    start();
    choose("startEntry");
    desktop.add(70, QStringLiteral("WinCIM +"));
    // One tick at 23:59:50, then 15 seconds later it is 00:00:05 of the next day, so the second
    // tick closes the first day's period while the journal refuses the line.
    clock.set(clock.now().date(), QTime(23, 59, 50));
    ticks(1);
    files.failingPaths << journal;
    clock.advanceSeconds(15); // into the next day
    ticks(1);
    EXPECT_TRUE(wiring->tray()->icon()->toolTip().contains(waiting))
        << qPrintable(wiring->tray()->icon()->toolTip());

    // Two lines arrive: the one held back at midnight and the one for the period since then.
    files.failingPaths.clear();
    choose("saveEntry");
    EXPECT_EQ(files.files.value(journal).count("\r\n"), 2);
    EXPECT_FALSE(wiring->tray()->icon()->toolTip().contains(waiting));
}

TEST_F(TrayAndAlertsTest, BudgetAlertsOnceAMonthAcrossARestartAndAgainNextMonth) {
    // 1,00 €; an extended tick of high-cost time costs 5,53 cents.
    writeIni("[Tarvio]\nBudget=100\n");
    desktop.add(70, QStringLiteral("WinCIM +"));
    start();
    button("Command1")->click();
    // The 80-cent mark is passed at tick 15 (82,95 cents) and the 100-cent mark at tick 19 (105,07
    // cents).
    ticks(25);
    EXPECT_EQ(notificationsDelivered(),
              (QStringList{forecastAboveTitle, reached80Title, reached100Title}));
    ticks(5);
    EXPECT_EQ(notificationsDelivered(), QStringList());
    // 30 ticks of 5,53 cents are 165,9 cents, shown as 1,66 €.
    const QString tip = wiring->tray()->icon()->toolTip();
    EXPECT_TRUE(
        tip.contains(QStringLiteral("Month to date 1,66\u00A0€ in 00:02:30 of 1,00\u00A0€")))
        << tip.toStdString();

    // After a restart in the same month the journals hold what was spent.
    button("Command2")->click();
    close();
    // The journals already hold more than the budget, so only the record in alertsGiven keeps the
    // same titles from coming again.
    start(journalsOf(QDate(2026, 12, 1), 1.66, 150));
    button("Command1")->click();
    ticks(5);
    EXPECT_EQ(notificationsDelivered(), QStringList());

    // The next month starts with nothing given.
    clock.set(QDate(2027, 1, 4), QTime(12, 0));
    // December's entry does not count in January, so the same 25 ticks pass both marks anew.
    ticks(25);
    EXPECT_EQ(notificationsDelivered(),
              (QStringList{forecastAboveTitle, reached80Title, reached100Title}));
}

TEST_F(TrayAndAlertsTest, AChangedBudgetCountsAtOnce) {
    desktop.add(70, QStringLiteral("WinCIM +"));
    start();
    button("Command1")->click();
    ticks(20); // 1,11 €
    EXPECT_EQ(notificationsDelivered(), QStringList()) << "no budget, no alerts";

    choose("budgetEntry");
    BudgetWindow& budget = wiring->budgetWindow();
    budget.findChild<QLineEdit*>(QStringLiteral("budgetField"))->setText(QStringLiteral("1"));
    // 2 minutes are 120 seconds; the 20 ticks so far make 100, so OK alone does not set off this
    // alert.
    budget.findChild<QLineEdit*>(QStringLiteral("longCallField"))->setText(QStringLiteral("2"));
    budget.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    // 1,11 € is past both the 80 % and the 100 % mark of the new budget, yet only the higher one
    // is told.
    EXPECT_EQ(notificationsDelivered(), QStringList{reached100Title});
    ticks(5); // 25 ticks in a row: 2 minutes 5 seconds
    EXPECT_EQ(notificationsDelivered(), QStringList{longConnectionTitle});
}

TEST_F(TrayAndAlertsTest, ABillingDayAndADailyBudgetFromTheBudgetWindowCountAtOnce) {
    writeIni("[Tarvio]\nBudget=100000\n");
    desktop.add(70, QStringLiteral("WinCIM +"));
    // 30 November lies outside a month that starts on the 1st, hence the 0,00 € below.
    start(journalsOf(QDate(2026, 11, 30), 0.30, 60));
    const auto tip = [&] { return wiring->tray()->icon()->toolTip(); };
    EXPECT_TRUE(tip().contains(QStringLiteral("Month to date 0,00\u00A0€"))) << tip().toStdString();
    button("Command1")->click();
    ticks(4); // 0,22 €

    // From the 25th the month holds 30 November's journal lines.
    choose("budgetEntry");
    BudgetWindow& budget = wiring->budgetWindow();
    budget.findChild<QLineEdit*>(QStringLiteral("billingDayField"))->setText(QStringLiteral("25"));
    budget.findChild<QLineEdit*>(QStringLiteral("dayBudgetField"))->setText(QStringLiteral("0,50"));
    budget.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    // 0,30 € from the journal and 0,22 € from the 4 ticks.
    EXPECT_TRUE(tip().contains(QStringLiteral("Month to date 0,52\u00A0€"))) << tip().toStdString();
    EXPECT_TRUE(tip().contains(QStringLiteral("a day for 3 days"))) << tip().toStdString();
    // 80 % of 0,50 € is 0,40 €, which 8 ticks pass. The journal's 0,30 € belongs to another day
    // and does not count here.
    ticks(4); // 0,44 € today
    EXPECT_EQ(notificationsDelivered(),
              QStringList{QStringLiteral("80 % of the daily budget spent")});
    ticks(2); // 0,55 €
    EXPECT_EQ(notificationsDelivered(), QStringList{dayBudgetSpentTitle});
}

} // namespace
