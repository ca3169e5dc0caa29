#pragma once

#include <QString>
#include <QtGlobal>

// What the meter has counted and priced since the last cost period was closed.
// Counters are wide so that no length of run makes them stop.
struct PeriodCounters {
    qint64 extendedHighSeconds = 0;
    qint64 extendedLowSeconds = 0;
    qint64 basicHighSeconds = 0;
    qint64 basicLowSeconds = 0;
    double extendedHighCost = 0; // dollars
    double extendedLowCost = 0;
    double basicHighCost = 0;

    void reset() { *this = PeriodCounters{}; }
    double dollars() const { return extendedHighCost + extendedLowCost + basicHighCost; }
    qint64 highSeconds() const { return extendedHighSeconds + basicHighSeconds; }
    qint64 lowSeconds() const { return extendedLowSeconds + basicLowSeconds; }
    bool operator==(const PeriodCounters&) const = default;
    // Free basic low-cost time alone is nothing to save.
    bool costsWaiting() const {
        return extendedHighSeconds > 0 || extendedLowSeconds > 0 || basicHighSeconds > 0;
    }
};

// The texts of the main window that a journal line carries, as they are shown.
struct JournalRecordTexts {
    QString highTimeText;
    QString lowTimeText;
    QString totalCostText;
    bool operator==(const JournalRecordTexts&) const = default;
};
