/*
 * Groups journal records by billing cycle instead of calendar month and projects the running
 * cycle's cost. Each record's date is turned into its cycle with billingCycleOf, or tested against
 * a given cycle, and the record is added to that row's CostTotals. The rows reuse the types of the
 * calendar totals, so a MonthTotals from here stands for the cycle that begins in that month.
 */
#include "journal/cycle_totals.h"

#include <QMap>
#include <algorithm>
#include <cmath>

QList<MonthTotals> totalsByCycle(const QList<JournalRecord>& records, int billingDay) {
    QMap<QDate, CostTotals> byCycle; // by the cycle's first day
    // With billing day 15, a record of 10 March belongs to the cycle begun on 15 February and is
    // counted under February.
    for (const JournalRecord& record : records)
        byCycle[billingCycleOf(record.date, billingDay).first].add(record);
    QList<MonthTotals> cycles;
    for (auto it = byCycle.cbegin(); it != byCycle.cend(); ++it)
        cycles.append(MonthTotals{it.key().year(), it.key().month(), it.value()});
    return cycles;
}

QList<DayTotals> daysOfCycle(const QList<JournalRecord>& records, const BillingCycle& cycle) {
    QList<DayTotals> days;
    if (!cycle.isValid())
        return days;
    for (QDate day = cycle.first; day <= cycle.last; day = day.addDays(1))
        days.append(DayTotals{day, {}});
    for (const JournalRecord& record : records) {
        // The test keeps the index inside the list: in a cycle from 15 February, a record of 17
        // February goes to index 2.
        if (cycle.contains(record.date))
            days[cycle.first.daysTo(record.date)].totals.add(record);
    }
    return days;
}

QList<JournalRecord> recordsOfCycle(const QList<JournalRecord>& records,
                                    const BillingCycle& cycle) {
    QList<JournalRecord> found;
    std::copy_if(records.begin(), records.end(), std::back_inserter(found),
                 [&](const JournalRecord& record) { return cycle.contains(record.date); });
    return found;
}

QList<MonthTotals> cyclesOfYear(const QList<JournalRecord>& records, int year, int billingDay) {
    QList<MonthTotals> months;
    for (int month = 1; month <= 12; ++month)
        months.append(MonthTotals{year, month, {}});
    for (const JournalRecord& record : records) {
        // The year is that of the cycle's first day, not the record's: with billing day 15, a
        // record of 5 January 2024 falls in December 2023 and is left out of 2024.
        const QDate first = billingCycleOf(record.date, billingDay).first;
        if (first.year() == year)
            months[first.month() - 1].totals.add(record);
    }
    return months;
}

// Both ends are included; a `last` before `first` gives an empty list.
QList<DayTotals> daysWithRecords(const QList<JournalRecord>& records, const QDate& first,
                                 const QDate& last) {
    QMap<QDate, CostTotals> byDay;
    for (const JournalRecord& record : records) {
        if (record.date >= first && record.date <= last)
            byDay[record.date].add(record);
    }
    QList<DayTotals> days;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
        days.append(DayTotals{it.key(), it.value()});
    return days;
}

// Both lists are added without looking for duplicates, so a period must not be in `records` and
// `unsaved` at once.
CycleSummary cycleToDate(const QList<JournalRecord>& records, const QList<JournalRecord>& unsaved,
                         const QDate& today, int billingDay) {
    CycleSummary summary;
    summary.cycle = billingCycleOf(today, billingDay);
    const auto inCycleSoFar = [&](const JournalRecord& record) {
        return summary.cycle.contains(record.date) && record.date <= today;
    };
    for (const JournalRecord& record : records) {
        if (inCycleSoFar(record))
            summary.soFar.add(record);
    }
    for (const JournalRecord& record : unsaved) {
        if (inCycleSoFar(record)) {
            summary.soFar.add(record);
            // This is a share of soFar, not an amount to add to it.
            summary.unsavedHundredths += record.costHundredths;
        }
    }
    summary.daysElapsed = summary.cycle.daysElapsed(today);
    // 1200 hundredths after 10 of 31 days forecast 3720.
    summary.forecastHundredths = std::llround(double(summary.soFar.costHundredths) *
                                              summary.cycle.days() / summary.daysElapsed);
    return summary;
}
