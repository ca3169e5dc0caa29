/*
 * Checks how journal records are added up by month, year and day, and how the cost of a running
 * month is forecast. Most tests share one list of six records that is out of date order, so an
 * ordered result shows that the functions sort. Costs are whole hundredths and times whole
 * seconds, which lets totals be compared exactly.
 */
#include "journal/cost_totals.h"

#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stand
// beside CostTotals and not in the unnamed namespace below.
void PrintTo(const CostTotals& totals, std::ostream* out) {
    *out << "cost " << totals.costHundredths << " high " << totals.highSeconds << " low "
         << totals.lowSeconds << " periods " << totals.periods;
}

namespace {

// The end time is 23:59:59 for every record made here; the totals checked below do not depend on
// it.
JournalRecord period(QDate date, qint64 high, qint64 low, qint64 cost) {
    return JournalRecord{date, 86399, high, low, cost};
}

// Two years of a few periods; the figures below are added up by hand.
const QList<JournalRecord> records{
    period(QDate(2026, 12, 10), 600, 0, 205),                                               // 2.05
    period(QDate(2025, 11, 30), 3600, 1800, 2688),                                          // 26.88
    period(QDate(2026, 12, 1), 1200, 300, 1000),                                            // 10.00
    period(QDate(2026, 11, 5), 0, 7200, 0),        period(QDate(2026, 12, 10), 60, 60, 95), // 0.95
    period(QDate(2026, 1, 31), 900, 0, 1344),                                               // 13.44
};

TEST(CostTotals, MonthsAddUpTheirPeriodsOldestFirst) {
    const QList<MonthTotals> months = totalsByMonth(records);
    // The six records fall in four months. Months without records get no entry, unlike in
    // monthsOfYear.
    ASSERT_EQ(months.size(), 4);
    EXPECT_EQ(months[0].year, 2025);
    EXPECT_EQ(months[0].month, 11);
    EXPECT_EQ(months[3].month, 12);
    // December 2026: 10.00 + 2.05 + 0.95, 1200 + 600 + 60 high, 300 + 0 + 60 low.
    EXPECT_EQ(months[3].totals, (CostTotals{1300, 1860, 360, 3}));
    EXPECT_EQ(months[3].totals.connectSeconds(), 2220);
    // A period that cost nothing still counts as one period and keeps its 7200 low seconds.
    EXPECT_EQ(months[2].totals, (CostTotals{0, 0, 7200, 1}));
}

TEST(CostTotals, AYearHasTwelveMonthsAndItsTotal) {
    const QList<MonthTotals> months = monthsOfYear(records, 2026);
    // All twelve months are present, so index 0 is January, and a month without records, such as
    // June, holds zero totals.
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months[0].totals, (CostTotals{1344, 900, 0, 1}));
    EXPECT_EQ(months[5].totals, CostTotals{});
    const QList<YearTotals> years = totalsByYear(records);
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years[0].year, 2025);
    EXPECT_EQ(years[0].totals, (CostTotals{2688, 3600, 1800, 1}));
    // 2026: 13.44 + 0 + 10.00 + 2.05 + 0.95 = 26.44.
    EXPECT_EQ(years[1].totals, (CostTotals{2644, 2760, 7560, 5}));
}

TEST(CostTotals, AMonthHasEveryDayAndItsPeriods) {
    const QList<DayTotals> days = daysOfMonth(records, 2026, 12);
    ASSERT_EQ(days.size(), 31);
    EXPECT_EQ(days[0].totals, (CostTotals{1000, 1200, 300, 1}));
    EXPECT_EQ(days[9].date, QDate(2026, 12, 10));
    // Both periods of the 10th: 205 + 95 cost, 600 + 60 high, 0 + 60 low.
    EXPECT_EQ(days[9].totals, (CostTotals{300, 660, 60, 2}));
    EXPECT_EQ(days[30].totals, CostTotals{});
    EXPECT_EQ(recordsOfMonth(records, 2026, 12).size(), 3);
    // A month that does not exist gives no days at all.
    EXPECT_TRUE(daysOfMonth(records, 2026, 13).isEmpty());
}

TEST(CostTotals, TopDaysAreTheCostliestAndTiesKeepTheEarlierDay) {
    QList<JournalRecord> withTie = records;
    // Costs the same 13.44 as 31 January 2026 and comes last in the list, so only its earlier date
    // can put it ahead.
    withTie.append(period(QDate(2024, 3, 3), 0, 0, 1344));
    const QList<DayTotals> top = topDays(withTie, 3);
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0].date, QDate(2025, 11, 30));
    EXPECT_EQ(top[1].date, QDate(2024, 3, 3));
    EXPECT_EQ(top[2].date, QDate(2026, 1, 31));
    EXPECT_TRUE(topDays(records, 0).isEmpty());
}

TEST(MonthToDate, ForecastsTheMonthFromItsDaysSoFarWithTheOpenPeriod) {
    // 10th of December: 10.00 + 2.05 + 0.95 written, 2.00 still counting, so
    // 15.00 in 10 days, 46.50 in 31.
    const MonthSummary summary =
        monthToDate(records, QDate(2026, 12, 10), CostTotals{200, 300, 0, 0});
    EXPECT_EQ(summary.soFar.costHundredths, 1500);
    EXPECT_EQ(summary.soFar.highSeconds, 2160);
    EXPECT_EQ(summary.daysElapsed, 10);
    EXPECT_EQ(summary.daysInMonth, 31);
    EXPECT_EQ(summary.forecastHundredths, 4650);
}

TEST(MonthToDate, TheOpenPeriodIsTheMetersCountInTheLocalCurrency) {
    PeriodCounters counters;
    // The high seconds add up to 600 + 300 = 900 and the low ones to 1200 + 60 = 1260.
    counters.extendedHighSeconds = 600;
    counters.basicHighSeconds = 300;
    counters.extendedLowSeconds = 1200;
    counters.basicLowSeconds = 60; // free, but connect time all the same
    counters.extendedHighCost = 3.95;
    counters.extendedLowCost = 5.33;
    counters.basicHighCost = 0.64;
    // 9.92 dollars at 1.68 is 16.6656, so 16.67.
    EXPECT_EQ(openPeriodTotals(counters, 1.68), (CostTotals{1667, 900, 1260, 0}));
}

TEST(MonthToDate, LeavesOutLaterDaysAndStartsAtZero) {
    // On the 5th the periods of the 10th are not yet part of the month so far.
    const MonthSummary early = monthToDate(records, QDate(2026, 12, 5));
    // Only the 10.00 of the 1st counts, and 1000 in 5 days makes 6200 in 31.
    EXPECT_EQ(early.soFar.costHundredths, 1000);
    EXPECT_EQ(early.forecastHundredths, 6200);
    const MonthSummary empty = monthToDate(records, QDate(2027, 2, 1));
    EXPECT_EQ(empty.soFar, CostTotals{});
    EXPECT_EQ(empty.daysInMonth, 28);
    EXPECT_EQ(empty.forecastHundredths, 0);
}

} // namespace
