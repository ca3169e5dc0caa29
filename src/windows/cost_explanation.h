#pragma once

#include "platform/formats.h"

#include <QDate>
#include <QLocale>
#include <QString>

// What the explanation window is told about the moment it explains.
struct CostSituation {
    int weekday = 1; // 1 Sunday .. 7 Saturday
    bool isHighCostTime = false;
    bool isExtendedMode = false;
    double daytimeExtraRate = 0; // dollars per hour
    double hourlyRate = 0;       // dollars per hour
    bool isHoliday = false;      // explained as a weekend is
};

// The texts of the explanation window's computed labels.
struct CostExplanation {
    QString connectAmount; // Label6
    QString connectReason; // Label3
    QString networkAmount; // Label7
    QString networkReason; // Label8
    QString total;         // Label10
    int weekday = 1;       // stored into the meter's currentWeekday
};

// The charges that apply in the situation and why. The line amounts are the
// plain text of the rate in the locale (its decimal separator, no grouping,
// only the decimals it needs); the total uses the standard number format.
CostExplanation explainCosts(const CostSituation& situation, const Formats& formats,
                             const QLocale& locale = QLocale());
