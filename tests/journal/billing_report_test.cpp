/*
 * Checks the monthly report when a month runs from a billing day instead of the first. The tests
 * build reports from one fixed set of journal records and a fixed current day, so the rows, totals
 * and forecast don't depend on the clock. The billing day is the last value of each request: 15 in
 * one test, 31 in the others.
 */
#include "fakes/qt_printers.h"
#include "journal/history_report.h"

#include <gtest/gtest.h>

// The report by the bill's month: a month from its billing day, named by the
// month it begins in, over the year's end and February.
namespace {

JournalRecord costOn(const QDate& day, qint64 hundredths) {
    return JournalRecord{day, 86399, 3600, 0, hundredths};
}

QStringList periodsOf(const Report& report) {
    QStringList periods;
    for (const ReportRow& row : report.rows)
        periods << row.period;
    return periods;
}

JournalHistory journals() {
    JournalHistory history;
    // The costs double from record to record, so a total shows which ones it holds: 600 can be
    // nothing but 200 + 400.
    history.records = {costOn(QDate(2025, 1, 10), 100),  costOn(QDate(2025, 12, 20), 200),
                       costOn(QDate(2026, 1, 10), 400),  costOn(QDate(2026, 1, 20), 800),
                       costOn(QDate(2026, 2, 27), 1600), costOn(QDate(2026, 2, 28), 3200),
                       costOn(QDate(2026, 3, 30), 6400), costOn(QDate(2026, 3, 31), 12800)};
    return history;
}

const QDate today(2026, 4, 5);

TEST(BillingReport, AYearIsTheMonthsBeginningInItAcrossTheYearsEnd) {
    ReportRequest year{ReportRequest::Scope::Year, 2025, 0, {}, {}, 15};
    const Report report = buildReport(journals(), year, today);
    // 10 January 2025 is before the first billing day and belongs to December 2024; 20 January
    // 2026 is past the last day, 14 January.
    EXPECT_EQ(periodsOf(report), (QStringList{"2025-12"}));
    EXPECT_EQ(report.total.costHundredths, 200 + 400) << "10 January 2026 is December's";
    EXPECT_EQ(reportDays(year).first, QDate(2025, 1, 15));
    EXPECT_EQ(reportDays(year).last, QDate(2026, 1, 14));
}

TEST(BillingReport, AMonthFromThe31stBeginsOnFebruarysLastDay) {
    ReportRequest february{ReportRequest::Scope::Month, 2026, 2, {}, {}, 31};
    const Report report = buildReport(journals(), february, today);
    // With day 31, February's month runs from 28 February to 30 March, and January's ends on 27
    // February, so neighbouring months share no day.
    EXPECT_EQ(periodsOf(report), (QStringList{"2026-02-28", "2026-03-30"}));
    ReportRequest january{ReportRequest::Scope::Month, 2026, 1, {}, {}, 31};
    EXPECT_EQ(periodsOf(buildReport(journals(), january, today)), (QStringList{"2026-02-27"}));
    // Eight records fall into six months: 20 December 2025 is before the 31st and counts for
    // November, and 10 and 20 January 2026 both count for December.
    EXPECT_EQ(
        periodsOf(buildReport(
            journals(), ReportRequest{ReportRequest::Scope::AllMonths, 0, 0, {}, {}, 31}, today)),
        (QStringList{"2024-12", "2025-11", "2025-12", "2026-01", "2026-02", "2026-03"}));
}

TEST(BillingReport, TheCycleSoFarCountsTheUnsavedAndForecastsToItsEnd) {
    JournalHistory unsaved;
    unsaved.records = {costOn(today, 1000)};
    // 31 March to 29 April: day 6 of 30.
    const ReportRequest all{ReportRequest::Scope::AllMonths, 0, 0, {}, {}, 31};
    const Report report = buildReport(journals(), all, today, unsaved);
    ASSERT_TRUE(report.cycleToDate);
    EXPECT_EQ(report.cycleToDate->cycle.first, QDate(2026, 3, 31));
    EXPECT_EQ(report.cycleToDate->soFar.costHundredths, 12800 + 1000);
    EXPECT_EQ(report.cycleToDate->unsavedHundredths, 1000);
    EXPECT_EQ(report.cycleToDate->daysElapsed, 6);
    // 12800 written and 1000 unsaved over 6 days, stretched to 30 days: 69000.
    EXPECT_EQ(report.cycleToDate->forecastHundredths, 13800 * 30 / 6);
    EXPECT_EQ(report.unsavedTotal.costHundredths, 1000);
    EXPECT_EQ(report.total.costHundredths, 25500) << "the rows are the written lines";
}

} // namespace
