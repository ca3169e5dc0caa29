#pragma once

#include "journal/journal_history.h"
#include "journal/period_counters.h"

#include <QDate>
#include <QList>

// What a number of cost periods add up to.
struct CostTotals {
    qint64 costHundredths = 0;
    qint64 highSeconds = 0;
    qint64 lowSeconds = 0;
    int periods = 0;

    qint64 connectSeconds() const { return highSeconds + lowSeconds; }
    void add(const JournalRecord& record);
    void add(const CostTotals& other);
    friend bool operator==(const CostTotals&, const CostTotals&) = default;
};

// What the meter has counted since the last journal line, as totals in the
// local currency: its dollar costs times the exchange rate.
CostTotals openPeriodTotals(const PeriodCounters& counters, double exchangeRate);

struct MonthTotals {
    int year = 0;
    int month = 0;
    CostTotals totals;
};

struct DayTotals {
    QDate date;
    CostTotals totals;
};

struct YearTotals {
    int year = 0;
    CostTotals totals;
};

// Each of these takes records in any order and gives its rows oldest first.

// The months that have records.
QList<MonthTotals> totalsByMonth(const QList<JournalRecord>& records);
// The twelve months of a year, those without records at zero.
QList<MonthTotals> monthsOfYear(const QList<JournalRecord>& records, int year);
// Every day of a month, those without records at zero.
QList<DayTotals> daysOfMonth(const QList<JournalRecord>& records, int year, int month);
// The years that have records.
QList<YearTotals> totalsByYear(const QList<JournalRecord>& records);
// The records of one month.
QList<JournalRecord> recordsOfMonth(const QList<JournalRecord>& records, int year, int month);
// The days of highest cost, highest first; of two days of the same cost the earlier first.
QList<DayTotals> topDays(const QList<JournalRecord>& records, int count);

// The month so far and where it is heading: the cost up to and including
// today, with the period the meter is counting but has not yet written, and
// the forecast for the month's end at the same rate per day,
// cost so far / days elapsed × days in the month.
struct MonthSummary {
    int year = 0;
    int month = 0;
    CostTotals soFar;
    int daysElapsed = 0; // today counts as elapsed
    int daysInMonth = 0;
    qint64 forecastHundredths = 0;
};

MonthSummary monthToDate(const QList<JournalRecord>& records, const QDate& today,
                         const CostTotals& openPeriod = {});
