/*
 * Checks when the meter warns about money and time, and that a warning is not repeated. Figures
 * for a day go into BudgetAlerts, which returns the alerts newly due and notes them through
 * AlertMemory as text lines in the fake state file; a second BudgetAlerts on the same memory
 * stands for a restart. The long-connection watch and the month-to-date sums are fed by hand. The
 * last test joins them in a BudgetWatch that follows a metered period: the journals' total first,
 * then afterChange and afterTick following every tick.
 */
#include "fakes/fake_state_file.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "meter/budget_alerts.h"
#include "meter/budget_watch.h"
#include "meter/long_connection_watch.h"
#include "meter/month_to_date.h"
#include "tick_fixture.h"

#include <gtest/gtest.h>

namespace {

// Day 22 of 31, so a forecast made on it is the amount spent times 31/22.
const QDate december22(2026, 12, 22);
constexpr qint64 fiftyEuros = 5000;

// What a day of a calendar month has cost: the journals' and the open period's.
MonthFigures spentBy(const QDate& today, double closed, double open) {
    MonthFigures figures;
    // The cycle, the day's cost and the connect time keep their defaults; a test that depends on
    // them sets them on the result.
    figures.today = today;
    figures.closedCost = closed;
    figures.openPeriodCost = open;
    return figures;
}

MonthTotal journalsOf(const QDate& day, double cost, qint64 seconds) {
    MonthTotal total;
    total.add(day, cost, seconds);
    return total;
}

QStringList titlesOf(const QList<Alert>& alerts) {
    QStringList titles;
    for (const Alert& alert : alerts)
        titles << alert.title;
    return titles;
}

class BudgetAlertsTest : public testing::Test {
protected:
    // Puts the whole amount into the closed cost. The alerts go by the sum of closed and open
    // cost, so the split makes no difference here.
    QList<Alert> check(double spent, const QDate& today = december22,
                       std::optional<qint64> budget = fiftyEuros) {
        return alerts.check(spentBy(today, spent, 0), budget);
    }

    FakeStateFile state;
    // Members are built in the order of their declaration: the memory needs the state file, the
    // alerts need the memory and the formats. Some tests fill state.contents after this, so the
    // memory must not read the file for good before the first check.
    AlertMemory memory{state};
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    BudgetAlerts alerts{memory, formats};
};

// ---- Thresholds ----

struct ThresholdCase {
    const char* name;
    // Amounts count in rounded hundredths: 49.995 is taken as 50,00 and reaches the budget, 49.99
    // is still below it.
    double spent;    // on 22 December, with a budget of 50,00 €
    QStringList due; // titles, from nothing given yet
};

ROW_PRINTS_ITS_NAME(ThresholdCase)

class BudgetThreshold : public BudgetAlertsTest,
                        public testing::WithParamInterface<ThresholdCase> {};

// Each row gets a new fixture with an empty memory and makes one check. One title at most comes
// back: at 40.00 the forecast is 56,36 and above the budget too, but the 80 % alert takes its
// place.
TEST_P(BudgetThreshold, TellsTheHighestThresholdPassed) {
    EXPECT_EQ(titlesOf(check(GetParam().spent)), GetParam().due);
}

// The forecast on the 22nd of 31 days goes above 50,00 € from 35,49 € on.
INSTANTIATE_TEST_SUITE_P(
    OnTheTwentySecond, BudgetThreshold,
    testing::Values(ThresholdCase{"NothingSpent", 0, {}},
                    ThresholdCase{"ForecastJustAtTheBudget", 35.48, {}},
                    ThresholdCase{"ForecastJustAbove", 35.49, {forecastAboveTitle}},
                    ThresholdCase{"OneCentBelowEightyPercent", 39.99, {forecastAboveTitle}},
                    ThresholdCase{"EightyPercent", 40.00, {reached80Title}},
                    ThresholdCase{"HalfACentBelowTheBudgetRoundsToIt", 49.995, {reached100Title}},
                    ThresholdCase{"OneCentBelowTheBudget", 49.99, {reached80Title}},
                    ThresholdCase{"TheBudget", 50.00, {reached100Title}}),
    testing::PrintToStringParamName());

TEST_F(BudgetAlertsTest, SaysTheFiguresInTheLocalesCurrency) {
    // Closed and open cost add up to 41.20, past the 80 % mark of 40,00. The forecast is 41.20 /
    // 22 * 31 = 58.05. The space before the euro sign is a no-break one, as the German locale
    // writes it.
    const QList<Alert> due = alerts.check(spentBy(december22, 30.00, 11.20), fiftyEuros);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].title, reached80Title);
    EXPECT_EQ(due[0].text,
              QStringLiteral("Month to date 41,20\u00A0€ of 50,00\u00A0€; forecast 58,05\u00A0€"));
}

TEST_F(BudgetAlertsTest, EachAlertOnceAMonthAcrossRestartsAndAgainNextMonth) {
    // 36 / 22 * 31 = 50.73, above the budget while 36 is still below 80 %. The line kept holds the
    // month, the budget in hundredths and the marks already told.
    EXPECT_EQ(titlesOf(check(36)), QStringList{forecastAboveTitle});
    EXPECT_EQ(state.contents, QByteArray("2026-12 5000 forecast\n"));
    EXPECT_EQ(titlesOf(check(41)), QStringList{reached80Title});
    EXPECT_TRUE(check(42).isEmpty());
    EXPECT_EQ(titlesOf(check(50)), QStringList{reached100Title});
    EXPECT_TRUE(check(60).isEmpty());

    // A new object on the same memory: what it knows of December's alerts can come from the memory
    // alone.
    BudgetAlerts afterRestart(memory, formats);
    EXPECT_TRUE(afterRestart.check(spentBy(december22.addDays(5), 70, 0), fiftyEuros).isEmpty());

    // January is a new key, so the thresholds start afresh. With 41 spent by the 3rd the forecast
    // is far above the budget, yet its alert comes neither with the 80 % one nor after it.
    const QDate january(2027, 1, 3);
    EXPECT_EQ(titlesOf(afterRestart.check(spentBy(january, 41, 0), fiftyEuros)),
              QStringList{reached80Title});
    EXPECT_EQ(titlesOf(afterRestart.check(spentBy(january, 50, 0), fiftyEuros)),
              QStringList{reached100Title});
}

// The budget is part of what is remembered. After 100 % of 50,00 was told, 50 of 60,00 is 83 % of
// another budget and warns at 80 % again. No value and zero both mean that there is no budget.
TEST_F(BudgetAlertsTest, ANewBudgetIsANewThresholdAndNoBudgetWarnsOfNothing) {
    EXPECT_EQ(titlesOf(check(50)), QStringList{reached100Title});
    EXPECT_TRUE(check(500, december22, std::nullopt).isEmpty());
    EXPECT_TRUE(check(500, december22, 0).isEmpty());
    EXPECT_EQ(titlesOf(check(50, december22, 6000)), QStringList{reached80Title});
}

TEST_F(BudgetAlertsTest, ABudgetThatReadsLikeAThresholdIsNotTakenForOne) {
    // A budget of 80 hundredths puts the number 80 in the remembered line. 0.58 / 22 * 31 = 0.82
    // gives the forecast alert; 0.65 is then past 80 % of 0,80 (0.64). If the budget were read as
    // a mark already told, that second alert would be lost.
    EXPECT_EQ(titlesOf(check(0.58, december22, 80)), QStringList{forecastAboveTitle});
    BudgetAlerts afterRestart(memory, formats);
    EXPECT_EQ(titlesOf(afterRestart.check(spentBy(december22, 0.65, 0), 80)),
              QStringList{reached80Title});
}

TEST_F(BudgetAlertsTest, UnwritableMemoryStillWarnsOnlyOncePerRun) {
    // With no line on disk, the marks told must also be held by the running program, or each check
    // would warn again.
    state.failWrites = true;
    EXPECT_EQ(titlesOf(check(50)), QStringList{reached100Title});
    EXPECT_TRUE(check(55).isEmpty());
}

TEST_F(BudgetAlertsTest, ForecastSpreadsTheMonthToDateOverTheDaysElapsed) {
    // On the first of 28 days, 2 * 28 / 1 = 56; on the last day the forecast equals what was
    // spent, closed and open cost together.
    EXPECT_DOUBLE_EQ((spentBy(QDate(2026, 2, 1), 2, 0).forecast()), 56);
    EXPECT_DOUBLE_EQ((spentBy(QDate(2026, 2, 28), 20, 8).forecast()), 28);
    EXPECT_DOUBLE_EQ((spentBy(QDate(2028, 2, 29), 29, 0).forecast()), 29) << "leap year";
}

TEST_F(BudgetAlertsTest, TheUsersPercentagesEachWarnOnceAndTheirOwnWords) {
    const QList<int> percents{50, 90, 120};
    const auto checkSpent = [&](double amount) {
        // On the last day of the month the forecast equals the amount spent, so up to 50 it cannot
        // go above the budget and add an alert of its own. The marks lie at 25, 45 and 60.
        return titlesOf(
            alerts.check(spentBy(QDate(2026, 12, 31), amount, 0), fiftyEuros, percents));
    };
    EXPECT_EQ(checkSpent(25), QStringList{QStringLiteral("50 % of the monthly budget spent")});
    EXPECT_TRUE(checkSpent(44.99).isEmpty());
    EXPECT_EQ(checkSpent(45), QStringList{QStringLiteral("90 % of the monthly budget spent")});
    EXPECT_TRUE(checkSpent(50).isEmpty()) << "100 is not on the list";
    EXPECT_EQ(checkSpent(60), QStringList{QStringLiteral("120 % of the monthly budget spent")});
    // The forecast is marked as told although its title never came back: at 60 the 120 % alert
    // stood in for it.
    EXPECT_EQ(state.contents, QByteArray("2026-12 5000 50 90 120 forecast\n"));
}

TEST_F(BudgetAlertsTest, AMemoryOfAnEarlierVersionIsKept) {
    // Set after the fixture was built, so the check has to take it from the file. 60 is past both
    // 80 % and 100 %, and both are marked.
    state.contents = "2026-12 5000 80 100 forecast\n";
    EXPECT_TRUE(check(60).isEmpty());
}

TEST_F(BudgetAlertsTest, APercentageAddedBelowOneToldAlreadyIsKeptWithoutAWord) {
    state.contents = "2026-12 5000 80 forecast\n";
    const auto checkSpent = [&](double amount) {
        return titlesOf(alerts.check(spentBy(december22, amount, 0), fiftyEuros, {50, 80, 100}));
    };
    // 45 is past 50 % (25,00), but 80 % was told before. The lower mark is noted in its sorted
    // place without an alert, so that a smaller warning never follows a bigger one; 100 % still
    // warns.
    EXPECT_TRUE(checkSpent(45).isEmpty());
    EXPECT_EQ(state.contents, QByteArray("2026-12 5000 50 80 forecast\n"));
    EXPECT_EQ(checkSpent(50), QStringList{reached100Title});
}

TEST_F(BudgetAlertsTest, ACycleFromThe15thIsRememberedByItsFirstDayAndForecastToItsEnd) {
    MonthFigures figures = spentBy(QDate(2027, 1, 2), 20, 0);
    figures.cycle = billingCycleOf(figures.today, 15); // 15.12.2026 to 14.1.2027, day 19 of 31
    // 15 December to 2 January is 17 + 2 = 19 days, which gives 32.63 and no alert. At 40 the 80 %
    // mark is reached.
    EXPECT_NEAR(figures.forecast(), 20.0 / 19 * 31, 1e-9);
    EXPECT_EQ(titlesOf(alerts.check(figures, fiftyEuros)), QStringList{});
    figures.closedCost = 40;
    EXPECT_EQ(titlesOf(alerts.check(figures, fiftyEuros)), QStringList{reached80Title});
    EXPECT_EQ(state.contents, QByteArray("2026-12-15 5000 80 forecast\n"));

    // The cycle is a field of its own, so it has to be set again along with the day. Its first
    // day, now 15 January, is the key, and the same 40 warns again.
    figures.today = QDate(2027, 1, 15);
    figures.cycle = billingCycleOf(figures.today, 15);
    EXPECT_EQ(titlesOf(alerts.check(figures, fiftyEuros)), QStringList{reached80Title})
        << "a new cycle";
}

TEST_F(BudgetAlertsTest, TheDailyBudgetWarnsOnceADayAndTheConnectTimeOnceACycle) {
    BudgetSettings budget;
    // The day's limit is in hundredths and the time limit in minutes; the memory keeps the latter
    // in seconds, 600 * 60 = 36000.
    budget.dayBudgetHundredths = 500;
    budget.monthMinutes = 600;
    MonthFigures figures = spentBy(december22, 30, 0);
    figures.dayCost = 4.00;
    // One minute short of 80 % of 600 minutes, so the daily budget warns alone, at 4.00 of 5.00.
    figures.connectSeconds = 479 * 60;
    EXPECT_EQ(titlesOf(alerts.checkAll(figures, budget)),
              QStringList{QStringLiteral("80 % of the daily budget spent")});
    // Both limits pass a mark in the same check. Unlike the steps of one budget, different limits
    // do not replace each other: both alerts come, the day's first.
    figures.connectSeconds = 480 * 60;
    figures.dayCost = 5.00;
    const QList<Alert> due = alerts.checkAll(figures, budget);
    EXPECT_EQ(titlesOf(due),
              (QStringList{dayBudgetSpentTitle,
                           QStringLiteral("80 % of the monthly connect time used")}));
    EXPECT_EQ(due[0].text,
              QStringLiteral("Today 5,00\u00A0€ of 5,00\u00A0€; month to date 30,00\u00A0€"));
    EXPECT_EQ(due[1].text, QStringLiteral("Connected 08:00:00 of 600 minutes this month; month "
                                          "to date 30,00\u00A0€"));
    EXPECT_TRUE(alerts.checkAll(figures, budget).isEmpty());
    EXPECT_EQ(state.contents, QByteArray("day 2026-12-22 500 80 100\ntime 2026-12 36000 80\n"));

    BudgetAlerts afterRestart(memory, formats);
    EXPECT_TRUE(afterRestart.checkAll(figures, budget).isEmpty());
    // The day's marks go with the day, and 6.00 passes 80 % and 100 % at once, so the higher one
    // is told. The connect time belongs to the month and stays silent.
    figures.today = december22.addDays(1);
    figures.dayCost = 6.00;
    EXPECT_EQ(titlesOf(afterRestart.checkAll(figures, budget)), QStringList{dayBudgetSpentTitle})
        << "the next day";
}

// ---- One long connection ----

TEST(LongConnectionWatch, WarnsOncePerConnectionAndATickThatCountsNothingEndsIt) {
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    LongConnectionWatch watch(formats);
    // Runs ticks of 5 seconds and counts the warnings. The 3.5 is the month to date, which shows
    // up in the text.
    const auto run = [&](int ticks, std::optional<int> limitMinutes = 1) {
        int warnings = 0;
        for (int i = 0; i < ticks; ++i)
            warnings += watch.tick(5, limitMinutes, 3.5).has_value();
        return warnings;
    };
    EXPECT_EQ(run(12), 0) << "exactly one minute is not longer than one minute";
    // The 13th tick makes 65 seconds, the first value above the limit of 60.
    const std::optional<Alert> alert = watch.tick(5, 1, 3.5);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, longConnectionTitle);
    EXPECT_EQ(
        alert->text,
        QStringLiteral("Connected for 00:01:05, longer than 1 minute; month to date 3,50\u00A0€"));
    EXPECT_EQ(run(100), 0);

    EXPECT_FALSE(watch.tick(0, 1, 3.5)) << "the line went idle";
    EXPECT_EQ(watch.connectionSeconds(), 0);
    // The count starts again from zero, so 13 ticks are just enough for one warning.
    EXPECT_EQ(run(13), 1) << "a new connection";
    EXPECT_FALSE(watch.tick(0, std::nullopt, 0));
    EXPECT_EQ(run(1000, std::nullopt), 0) << "no limit";
}

TEST(LongConnectionWatch, NamesTheLimitInTheSingularOnlyForOneMinute) {
    const LocaleFormats formats(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& [limitMinutes, named] :
         {std::pair{1, "longer than 1 minute;"}, std::pair{2, "longer than 2 minutes;"},
          std::pair{90, "longer than 90 minutes;"}}) {
        SCOPED_TRACE(named);
        // A new watch for each limit, since one connection warns once.
        LongConnectionWatch watch(formats);
        std::optional<Alert> alert;
        // Relies on the watch to warn in the end: for 90 minutes that is tick 1081, at 5405
        // seconds.
        while (!alert)
            alert = watch.tick(5, limitMinutes, 0);
        EXPECT_TRUE(alert->text.contains(QLatin1String(named))) << qPrintable(alert->text);
    }
}

// ---- Month to date ----

TEST(MonthToDate, AddsPeriodsClosedByTheRunAndTheOpenPeriodOfThisMonth) {
    MonthToDate month;
    month.journalsRead(journalsOf(QDate(2026, 12, 1), 10.0, 3600));
    // The figures are month, day, cost and seconds, and they are running totals: the next 2.0
    // replaces this 1.0.
    month.observe(OpenPeriodFigures{12, 21, 1.0, 100}, december22); // yesterday's, not closed yet
    month.observe(OpenPeriodFigures{12, 21, 2.0, 200}, december22);
    // A new day in the figures shows that the old period has closed: its last 2.0 joins the
    // journals' 10.0.
    month.observe(OpenPeriodFigures{12, 22, 0.5, 5}, december22); // the tick closed it
    EXPECT_DOUBLE_EQ(month.figures(december22).closedCost, 12.0);
    EXPECT_DOUBLE_EQ(month.figures(december22).openPeriodCost, 0.5);
    // Figures back at zero on the same day also close a period: 0.5 joins the closed cost, and
    // 12.5 + 0.25 makes 12.75.
    month.observe(OpenPeriodFigures{12, 22, 0, 0}, december22); // saved
    month.observe(OpenPeriodFigures{12, 22, 0.25, 5}, december22);
    EXPECT_DOUBLE_EQ(month.figures(december22).monthToDate(), 12.75);
    EXPECT_EQ(month.connectSeconds(december22), 3600 + 200 + 5 + 5);

    const QDate january(2027, 1, 1);
    EXPECT_DOUBLE_EQ(month.figures(january).monthToDate(), 0) << "December's are not January's";
    month.observe(OpenPeriodFigures{1, 1, 0.1, 5}, january);
    EXPECT_DOUBLE_EQ(month.figures(january).monthToDate(), 0.1);
}

TEST(MonthToDate, ACycleFromThe15thTakesItsDaysOfBothMonths) {
    MonthToDate month;
    month.setBillingDay(15);
    const QDate january3(2027, 1, 3);
    // The cycle runs from 15 December to 14 January: 10.0 + 1.0 from the journals, 2.0 closed and
    // 0.5 open make 13.5. The 100.0 and 60 seconds of 14 December stay out. The day's cost is the
    // 1.0 and 0.5 of 3 January.
    MonthTotal journals = journalsOf(QDate(2026, 12, 15), 10.0, 3600);
    journals.add(QDate(2026, 12, 14), 100.0, 60); // the cycle before
    journals.add(january3, 1.0, 0);
    month.journalsRead(journals);
    month.observe(OpenPeriodFigures{1, 2, 2.0, 200}, january3); // yesterday's, not closed yet
    month.observe(OpenPeriodFigures{1, 3, 0.5, 5}, january3);
    const MonthFigures figures = month.figures(january3);
    EXPECT_DOUBLE_EQ(figures.monthToDate(), 13.5);
    EXPECT_DOUBLE_EQ(figures.dayCost, 1.5);
    EXPECT_EQ(figures.connectSeconds, 3600 + 200 + 5);

    // Costs are kept by day, so a new billing day only regroups them and the 100.0 comes in. The
    // figures taken before are a copy and keep their cycle.
    month.setBillingDay(14); // 14 December to 13 January: no second reading needed
    EXPECT_DOUBLE_EQ(month.figures(january3).monthToDate(), 113.5);
    EXPECT_EQ(figures.cycle, billingCycleOf(january3, 15));

    const QDate january15(2027, 1, 15);
    EXPECT_DOUBLE_EQ(month.figures(january15).monthToDate(), 0) << "a new cycle";
    EXPECT_DOUBLE_EQ(month.figures(january15).dayCost, 0);
}

// ---- The meter's own ticks ----

TEST(BudgetWatch, WarnsFromTheMetersTicksAndTheJournalsTotal) {
    TickFixture meter;
    meter.desktop.add(1, QStringLiteral("WinCIM +")); // extended, high-cost time
    FakeStateFile state;
    AlertMemory memory(state);
    BudgetWatch watch(memory, meter.formats);
    BudgetSettings budget;
    budget.budgetHundredths = 1000; // 10,00 €
    budget.longCallMinutes = 1;
    // 23,70 $ an hour at 1,68 € the dollar: 5,53 cents a tick.
    watch.journalsRead(journalsOf(QDate(2026, 12, 1), 7.50, 0));

    QStringList titles;
    for (int i = 0; i < 60; ++i) {
        // afterTick wants the seconds this tick added, not the total, so the total is noted before
        // the tick.
        const qint64 before = meter.state->totalConnectSeconds;
        meter.tick();
        titles << titlesOf(watch.afterChange(*meter.state, meter.settings, budget, december22));
        if (auto alert =
                watch.afterTick(meter.state->totalConnectSeconds - before, budget, december22))
            titles << alert->title;
    }
    // 7,50 € on the 22nd of 31 days is a forecast of 10,57 €.
    EXPECT_EQ(titles, (QStringList{forecastAboveTitle, reached80Title, longConnectionTitle,
                                   reached100Title}));
    // All 60 ticks count, 3.32 in sum. The 80 % mark comes after about nine of them, the
    // connection's limit at the 13th (65 seconds) and the full budget at the 46th, which sets the
    // order of the titles above.
    EXPECT_NEAR(watch.monthToDate().figures(december22).monthToDate(), 7.50 + 60 * 0.0553, 0.01);
}

} // namespace
