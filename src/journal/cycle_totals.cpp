#include "journal/cycle_totals.h"

#include <QMap>
#include <cmath>

QList<MonthTotals> totalsByCycle(const QList<JournalRecord>& records, int billingDay) {
    QMap<QDate, CostTotals> byCycle; // by the cycle's first day
    for (const JournalRecord& record : records)
        byCycle[billingCycleOf(record.date, billingDay).first].add(record);
    QList<MonthTotals> cycles;
    for (auto it = byCycle.cbegin(); it != byCycle.cend(); ++it)
        cycles.append(MonthTotals{it.key().year(), it.key().month(), it.value()});
    return cycles;
}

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
            summary.unsavedHundredths += record.costHundredths;
        }
    }
    summary.daysElapsed = summary.cycle.daysElapsed(today);
    summary.forecastHundredths = std::llround(double(summary.soFar.costHundredths) *
                                              summary.cycle.days() / summary.daysElapsed);
    return summary;
}
