#pragma once

#include "journal/cost_totals.h"
#include "journal/journal_history.h"
#include "settings/billing_cycle.h"

#include <QDate>
#include <QList>

// Totals by the bill's month, which begins on the billing day. A cycle is
// named by the month it begins in, so with billing day 1 these are the
// calendar months of cost_totals.h.

// The cycles that have records, oldest first.
QList<MonthTotals> totalsByCycle(const QList<JournalRecord>& records, int billingDay);
// Every day of a cycle, those without records at zero.
QList<DayTotals> daysOfCycle(const QList<JournalRecord>& records, const BillingCycle& cycle);
// The records of one cycle.
QList<JournalRecord> recordsOfCycle(const QList<JournalRecord>& records, const BillingCycle& cycle);
// The twelve cycles beginning in the months of a year, those without records at zero.
QList<MonthTotals> cyclesOfYear(const QList<JournalRecord>& records, int year, int billingDay);
// The days from `first` to `last` that have records, oldest first.
QList<DayTotals> daysWithRecords(const QList<JournalRecord>& records, const QDate& first,
                                 const QDate& last);

// The cycle that holds today so far: the journals' records and the periods
// not yet saved (unsaved), the forecast for its last day at the same rate per
// day, cost so far / days elapsed × days of the cycle.
struct CycleSummary {
    BillingCycle cycle;
    CostTotals soFar;             // the unsaved included
    qint64 unsavedHundredths = 0; // of soFar
    int daysElapsed = 0;          // today counts as elapsed
    qint64 forecastHundredths = 0;
};

CycleSummary cycleToDate(const QList<JournalRecord>& records, const QList<JournalRecord>& unsaved,
                         const QDate& today, int billingDay);
