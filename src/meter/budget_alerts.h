#pragma once

#include "meter/alert_memory.h"
#include "platform/formats.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The first day of the month a day is in: the key of everything counted by month.
inline QDate monthOf(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// One message for the desktop: a short title and the figures.
struct Alert {
    QString title;
    QString text;

    bool operator==(const Alert&) const = default;
};

// What the month has cost so far, in local currency.
struct MonthFigures {
    QDate today;
    double closedCost = 0;     // the journals' periods of today's month
    double openPeriodCost = 0; // the period not closed yet, where it belongs to today's month

    double monthToDate() const { return closedCost + openPeriodCost; }
    // The month to date spread over the days elapsed, today included, and
    // carried on to the month's last day.
    double forecast() const;
};

// Warns when the month to date first reaches 80 % and 100 % of the budget,
// and when the forecast for the month's end first goes above it; each once a
// month, remembered across restarts.
class BudgetAlerts {
public:
    BudgetAlerts(AlertMemory& memory, const Formats& formats);

    // The alerts that the figures call for and that were not given yet.
    // Nothing without a budget. Where several thresholds are passed at once,
    // only the highest is told: the others say less.
    QList<Alert> check(const MonthFigures& figures, std::optional<qint64> budgetHundredths);

private:
    const AlertMemory::Given& givenFor(const QDate& month, qint64 budgetHundredths);
    QString figuresText(const MonthFigures& figures, qint64 budgetHundredths) const;

    AlertMemory& memory_;
    const Formats& formats_;
    // What the memory holds for the month and budget last checked.
    QDate month_;
    qint64 budget_ = 0;
    AlertMemory::Given given_;
};

inline const QString reached80Title = QStringLiteral("80 % of the monthly budget spent");
inline const QString reached100Title = QStringLiteral("Monthly budget spent");
inline const QString forecastAboveTitle = QStringLiteral("Forecast above the monthly budget");
