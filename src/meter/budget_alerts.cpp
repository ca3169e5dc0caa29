/*
 * Decides which alerts are due by comparing costs and connect time with percentages of their
 * limits. Each check first does a cheap threshold test, then asks the alert memory what was
 * already given for the same kind, period and limit, adds what is newly reached, stores it and
 * returns at most one alert. The budget has its own path in check because of the forecast; the
 * daily budget and the connect time share checkLimit. Amounts are compared as whole hundredths and
 * connect time as seconds.
 */
#include "meter/budget_alerts.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Rounded, not cut off: 0.29 * 100 is slightly below 29 in floating point and would otherwise
// become 28.
qint64 inHundredths(double amount) {
    return std::llround(amount * 100);
}

// "2026-12" for a calendar month, as the alert memory has always named it,
// else the cycle's first day.
QString periodKey(const BillingCycle& cycle) {
    return cycle.first.day() == 1 ? cycle.first.toString(QStringLiteral("yyyy-MM"))
                                  : cycle.first.toString(Qt::ISODate);
}

// Looks at the first percentage alone, so the list must be ascending. Multiplying both sides
// avoids a division: 4000 of 5000 at 80 % compares 400000 with 400000 and counts as reached.
bool reachesAny(const QList<int>& percents, qint64 value, qint64 limit) {
    return !percents.isEmpty() && value * 100 >= limit * percents.constFirst();
}

// The percentages that `value` has reached of `limit`, added to `given`;
// the highest newly reached, or nothing. One below a percentage told already
// (a list the user has just extended) is kept without a word: it says less.
std::optional<int> reachNew(const QList<int>& percents, qint64 value, qint64 limit,
                            AlertMemory::Given& given) {
    // Read before the loop, whose appends change the last element. With 80 given and 50, 80, 100
    // configured, a value at 85 % adds 50 but returns nothing.
    const int highestGiven = given.percents.isEmpty() ? 0 : given.percents.constLast();
    std::optional<int> highest;
    for (int percent : percents) {
        if (value * 100 >= limit * percent && !given.reached(percent)) {
            given.percents.append(percent);
            // With ascending percentages the last assignment is the highest one.
            if (percent > highestGiven)
                highest = percent;
        }
    }
    // A late 50 was appended behind 80; the order matters to the next reading of the highest and
    // to the comparison of two Given values.
    std::sort(given.percents.begin(), given.percents.end());
    return highest;
}

} // namespace

BillingCycle MonthFigures::billingCycle() const {
    return cycle.isValid() ? cycle : billingCycleOf(today, firstBillingDay);
}

double MonthFigures::forecast() const {
    // Without a valid day there are no elapsed days to divide by.
    if (!today.isValid())
        return monthToDate();
    const BillingCycle current = billingCycle();
    // A cost of 30 after 10 elapsed days of a 30-day cycle gives 90.
    return monthToDate() / current.daysElapsed(today) * current.days();
}

QString budgetPercentTitle(int percent) {
    if (percent == 100)
        return reached100Title;
    return QStringLiteral("%1 % of the monthly budget spent").arg(percent);
}

QString dayBudgetPercentTitle(int percent) {
    if (percent == 100)
        return dayBudgetSpentTitle;
    return QStringLiteral("%1 % of the daily budget spent").arg(percent);
}

QString monthMinutesPercentTitle(int percent) {
    if (percent == 100)
        return monthMinutesUsedTitle;
    return QStringLiteral("%1 % of the monthly connect time used").arg(percent);
}

// One limit that warns at percentages of itself, once per period.
struct BudgetAlerts::Limit {
    QString kind;
    QString period;
    // The limit is part of the memory's key along with kind and period, so changing it starts the
    // alerts afresh.
    qint64 limit = 0;
    qint64 value = 0; // in the limit's unit
    QString (*title)(int percent) = nullptr;
    std::function<QString()> text; // made only for an alert that is due
};

BudgetAlerts::BudgetAlerts(AlertMemory& memory, const Formats& formats)
    : memory_(memory), formats_(formats) {}

QList<Alert> BudgetAlerts::check(const MonthFigures& figures,
                                 std::optional<qint64> budgetHundredths,
                                 const QList<int>& percents) {
    // A budget of zero would count as reached at every percentage, even with nothing spent.
    if (!budgetHundredths || *budgetHundredths <= 0 || !figures.today.isValid())
        return {};
    const qint64 budget = *budgetHundredths;
    // Most ticks are below every threshold: then nothing can be new, and the
    // memory need not be asked.
    const qint64 spent = inHundredths(figures.monthToDate());
    // Strictly above: a forecast that equals the budget does not warn.
    const bool forecastAbove = inHundredths(figures.forecast()) > budget;
    if (!forecastAbove && !reachesAny(percents, spent, budget))
        return {};
    const QString period = periodKey(figures.billingCycle());
    const AlertMemory::Given before = memory_.given(AlertMemory::budget, period, budget);

    // Compared in whole hundredths, as the amounts are shown.
    AlertMemory::Given now = before;
    const std::optional<int> reached = reachNew(percents, spent, budget, now);
    // Once set, the flag stays for the cycle, so a forecast that dips below the budget and rises
    // again does not warn twice.
    now.forecastAbove = before.forecastAbove || forecastAbove;
    // Keeps the file from being rewritten on each tick above a threshold.
    if (now == before)
        return {};

    // Also stores a lower percentage that was added without an alert.
    memory_.remember(AlertMemory::budget, period, budget, now);
    // A percentage takes precedence over the forecast. If both are new, the forecast is already
    // remembered above and is not told later in the cycle.
    if (reached)
        return {Alert{budgetPercentTitle(*reached), figuresText(figures, budget)}};
    if (now.forecastAbove && !before.forecastAbove)
        return {Alert{forecastAboveTitle, figuresText(figures, budget)}};
    return {};
}

QList<Alert> BudgetAlerts::checkAll(const MonthFigures& figures, const BudgetSettings& budget) {
    QList<Alert> due = check(figures, budget.budgetHundredths, budget.alertPercents);
    // The day forms the memory's period for the other limits, so they cannot be checked without
    // it.
    if (!figures.today.isValid())
        return due;
    if (auto alert = dayBudgetAlert(figures, budget))
        due.append(*alert);
    if (auto alert = connectTimeAlert(figures, budget))
        due.append(*alert);
    return due;
}

std::optional<Alert> BudgetAlerts::dayBudgetAlert(const MonthFigures& figures,
                                                  const BudgetSettings& budget) {
    if (!budget.dayBudgetHundredths)
        return std::nullopt;
    const qint64 limit = *budget.dayBudgetHundredths;
    const qint64 spent = inHundredths(figures.dayCost);
    // Tested before the Limit is built, so ticks below the first threshold make no strings.
    if (!reachesAny(budget.alertPercents, spent, limit))
        return std::nullopt;
    return checkLimit(Limit{AlertMemory::dayBudget, figures.today.toString(Qt::ISODate), limit,
                            spent, dayBudgetPercentTitle,
                            [&] {
                                // The captures are references, which hold because checkLimit calls
                                // this before it returns.
                                return QStringLiteral("Today %1 of %2; month to date %3")
                                    .arg(formats_.currency(figures.dayCost),
                                         formats_.currency(double(limit) / 100),
                                         formats_.currency(figures.monthToDate()));
                            }},
                      budget.alertPercents);
}

std::optional<Alert> BudgetAlerts::connectTimeAlert(const MonthFigures& figures,
                                                    const BudgetSettings& budget) {
    if (!budget.monthMinutes)
        return std::nullopt;
    // Widened before the multiplication. A limit of 100 minutes is 6000 seconds, so 80 % is
    // reached at 4800.
    const qint64 limit = qint64(*budget.monthMinutes) * 60;
    if (!reachesAny(budget.alertPercents, figures.connectSeconds, limit))
        return std::nullopt;
    return checkLimit(
        Limit{AlertMemory::connectTime, periodKey(figures.billingCycle()), limit,
              figures.connectSeconds, monthMinutesPercentTitle,
              [&] {
                  return QStringLiteral("Connected %1 of %2 minutes this month; month to date %3")
                      .arg(formats_.duration(figures.connectSeconds))
                      .arg(*budget.monthMinutes)
                      .arg(formats_.currency(figures.monthToDate()));
              }},
        budget.alertPercents);
}

std::optional<Alert> BudgetAlerts::checkLimit(const Limit& limit, const QList<int>& percents) {
    // Rejects a limit of zero, which the callers' own threshold test lets through.
    if (limit.limit <= 0 || !reachesAny(percents, limit.value, limit.limit))
        return std::nullopt;
    AlertMemory::Given given = memory_.given(limit.kind, limit.period, limit.limit);
    const std::optional<int> reached = reachNew(percents, limit.value, limit.limit, given);
    // Lower percentages added without an alert are not stored here; they are worked out again
    // until the next alert stores them.
    if (!reached)
        return std::nullopt;
    memory_.remember(limit.kind, limit.period, limit.limit, given);
    return Alert{limit.title(*reached), limit.text()};
}

QString BudgetAlerts::figuresText(const MonthFigures& figures, qint64 budgetHundredths) const {
    return QStringLiteral("Month to date %1 of %2; forecast %3")
        .arg(formats_.currency(figures.monthToDate()),
             formats_.currency(double(budgetHundredths) / 100),
             formats_.currency(figures.forecast()));
}
