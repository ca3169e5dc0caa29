#pragma once

#include "meter/alert_memory.h"
#include "platform/formats.h"
#include "settings/billing_cycle.h"
#include "settings/budget_settings.h"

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

// What the bill's month (the billing cycle) has cost so far, in local currency.
struct MonthFigures {
    QDate today;
    double closedCost = 0;     // the journals' periods of today's cycle
    double openPeriodCost = 0; // the period not closed yet, where it belongs to today's cycle
    BillingCycle cycle;        // the calendar month of `today` where not set
    double dayCost = 0;        // today's periods, the open one included
    qint64 connectSeconds = 0; // the cycle's, the open period included

    double monthToDate() const { return closedCost + openPeriodCost; }
    // The cycle that holds today.
    BillingCycle billingCycle() const;
    // The month to date spread over the days elapsed, today included, and
    // carried on to the cycle's last day.
    double forecast() const;
};

// Warns when the month to date first reaches each of the alert percentages
// of the budget (80 % and 100 % unless the user chose others), and when the
// forecast for the cycle's end first goes above it; each once a cycle,
// remembered across restarts. The day's cost against the daily budget and
// the cycle's connect time against its limit warn at the same percentages,
// once a day and once a cycle.
class BudgetAlerts {
public:
    BudgetAlerts(AlertMemory& memory, const Formats& formats);

    // The alerts that the figures call for and that were not given yet.
    // Nothing without a budget. `percents` ascending. Where several thresholds are passed at once,
    // only the highest is told: the others say less.
    QList<Alert> check(const MonthFigures& figures, std::optional<qint64> budgetHundredths,
                       const QList<int>& percents = BudgetSettings::defaultAlertPercents());
    // All that the budget settings ask for: the budget, the daily budget and
    // the cycle's connect time.
    QList<Alert> checkAll(const MonthFigures& figures, const BudgetSettings& budget);

private:
    struct Limit;
    std::optional<Alert> checkLimit(const Limit& limit, const QList<int>& percents);
    std::optional<Alert> dayBudgetAlert(const MonthFigures& figures, const BudgetSettings& budget);
    std::optional<Alert> connectTimeAlert(const MonthFigures& figures,
                                          const BudgetSettings& budget);
    QString figuresText(const MonthFigures& figures, qint64 budgetHundredths) const;

    AlertMemory& memory_;
    const Formats& formats_;
};

inline const QString reached80Title = QStringLiteral("80 % of the monthly budget spent");
inline const QString reached100Title = QStringLiteral("Monthly budget spent");
inline const QString forecastAboveTitle = QStringLiteral("Forecast above the monthly budget");
inline const QString dayBudgetSpentTitle = QStringLiteral("Daily budget spent");
inline const QString monthMinutesUsedTitle = QStringLiteral("Monthly connect time used");

// "80 % of the monthly budget spent", "Monthly budget spent" at 100 %.
QString budgetPercentTitle(int percent);
QString dayBudgetPercentTitle(int percent);
QString monthMinutesPercentTitle(int percent);
