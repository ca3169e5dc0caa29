/*
 * Adds journal records up into totals per day, month or year, and projects a month's cost to its
 * end. The functions keep no state: they read the record list, add each matching record to a
 * CostTotals and return new rows. Grouping uses a QMap, whose sorted keys put the rows in date
 * order, or a list filled with zero rows first and then indexed by date. Costs are summed as whole
 * hundredths; rounding enters with the exchange rate and the forecast.
 */
#include "journal/cost_totals.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

bool inMonth(const QDate& date, int year, int month) {
    return date.year() == year && date.month() == month;
}

} // namespace

void CostTotals::add(const JournalRecord& record) {
    costHundredths += record.costHundredths;
    highSeconds += record.highSeconds;
    lowSeconds += record.lowSeconds;
    ++periods;
}

void CostTotals::add(const CostTotals& other) {
    costHundredths += other.costHundredths;
    highSeconds += other.highSeconds;
    lowSeconds += other.lowSeconds;
    periods += other.periods;
}

// Rounds once, after the multiplication: 1.234 dollars at a rate of 0.9 make 111.06, so 111
// hundredths. The number of periods stays 0, so adding these totals to others does not count the
// open period as a journal line.
CostTotals openPeriodTotals(const PeriodCounters& counters, double exchangeRate) {
    CostTotals totals;
    totals.costHundredths = std::llround(counters.dollars() * exchangeRate * 100);
    totals.highSeconds = counters.highSeconds();
    totals.lowSeconds = counters.lowSeconds();
    return totals;
}

QList<MonthTotals> totalsByMonth(const QList<JournalRecord>& records) {
    QMap<int, CostTotals> byMonth; // year * 12 + month - 1
    for (const JournalRecord& record : records)
        byMonth[record.date.year() * 12 + record.date.month() - 1].add(record);
    QList<MonthTotals> months;
    // The key 24287 is 2023 * 12 + 11 and turns back into year 2023, month 12. The - 1 in the key
    // is what keeps December in its own year.
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
        months.append(MonthTotals{it.key() / 12, it.key() % 12 + 1, it.value()});
    return months;
}

QList<MonthTotals> monthsOfYear(const QList<JournalRecord>& records, int year) {
    QList<MonthTotals> months;
    for (int month = 1; month <= 12; ++month)
        months.append(MonthTotals{year, month, {}});
    for (const JournalRecord& record : records) {
        if (record.date.year() == year)
            months[record.date.month() - 1].totals.add(record);
    }
    return months;
}

QList<DayTotals> daysOfMonth(const QList<JournalRecord>& records, int year, int month) {
    const QDate first(year, month, 1);
    QList<DayTotals> days;
    // A month outside 1 to 12 ends here with an empty list.
    if (!first.isValid())
        return days;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        days.append(DayTotals{QDate(year, month, day), {}});
    for (const JournalRecord& record : records) {
        if (inMonth(record.date, year, month))
            days[record.date.day() - 1].totals.add(record);
    }
    return days;
}

QList<YearTotals> totalsByYear(const QList<JournalRecord>& records) {
    QMap<int, CostTotals> byYear;
    for (const JournalRecord& record : records)
        byYear[record.date.year()].add(record);
    QList<YearTotals> years;
    for (auto it = byYear.cbegin(); it != byYear.cend(); ++it)
        years.append(YearTotals{it.key(), it.value()});
    return years;
}

QList<JournalRecord> recordsOfMonth(const QList<JournalRecord>& records, int year, int month) {
    QList<JournalRecord> found;
    std::copy_if(records.begin(), records.end(), std::back_inserter(found),
                 [&](const JournalRecord& record) { return inMonth(record.date, year, month); });
    return found;
}

QList<DayTotals> topDays(const QList<JournalRecord>& records, int count) {
    QMap<QDate, CostTotals> byDay;
    for (const JournalRecord& record : records)
        byDay[record.date].add(record);
    QList<DayTotals> days;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
        days.append(DayTotals{it.key(), it.value()});
    // The days arrive in date order and the sort is stable, which is what puts the earlier of two
    // equally dear days first.
    std::stable_sort(days.begin(), days.end(), [](const DayTotals& a, const DayTotals& b) {
        return a.totals.costHundredths > b.totals.costHundredths;
    });
    if (days.size() > count)
        days.resize(std::max(0, count));
    return days;
}

MonthSummary monthToDate(const QList<JournalRecord>& records, const QDate& today,
                         const CostTotals& openPeriod) {
    MonthSummary summary;
    summary.year = today.year();
    summary.month = today.month();
    summary.daysElapsed = today.day();
    summary.daysInMonth = today.daysInMonth();
    for (const JournalRecord& record : records) {
        // Records dated after today are left out, since the forecast divides by the elapsed days
        // alone.
        if (inMonth(record.date, today.year(), today.month()) && record.date <= today)
            summary.soFar.add(record);
    }
    summary.soFar.add(openPeriod);
    // 1000 hundredths after 10 of 30 days forecast 3000. The division is done in double, so no
    // fraction is lost before rounding; the lower bound of 1 covers an invalid date, whose day is
    // 0.
    summary.forecastHundredths =
        std::llround(double(summary.soFar.costHundredths) * summary.daysInMonth /
                     std::max(1, summary.daysElapsed));
    return summary;
}
