#include "meter/budget_alerts.h"

#include <cmath>

namespace {

qint64 inHundredths(double amount) {
    return std::llround(amount * 100);
}

} // namespace

double MonthFigures::forecast() const {
    if (!today.isValid())
        return monthToDate();
    return monthToDate() / today.day() * today.daysInMonth();
}

BudgetAlerts::BudgetAlerts(AlertMemory& memory, const Formats& formats)
    : memory_(memory), formats_(formats) {}

QList<Alert> BudgetAlerts::check(const MonthFigures& figures,
                                 std::optional<qint64> budgetHundredths) {
    if (!budgetHundredths || *budgetHundredths <= 0 || !figures.today.isValid())
        return {};
    const qint64 budget = *budgetHundredths;
    const QDate month = monthOf(figures.today);
    const AlertMemory::Given before = givenFor(month, budget);

    // Compared in whole hundredths, as the amounts are shown.
    const qint64 spent = inHundredths(figures.monthToDate());
    AlertMemory::Given now = before;
    now.reached100 = before.reached100 || spent >= budget;
    now.reached80 = before.reached80 || spent * 100 >= budget * 80;
    now.forecastAbove = before.forecastAbove || inHundredths(figures.forecast()) > budget;
    if (now == before)
        return {};

    given_ = now;
    memory_.remember(month, budget, now);
    QString title;
    if (now.reached100 && !before.reached100)
        title = reached100Title;
    else if (now.reached80 && !before.reached80)
        title = reached80Title;
    else
        title = forecastAboveTitle;
    return {Alert{title, figuresText(figures, budget)}};
}

const AlertMemory::Given& BudgetAlerts::givenFor(const QDate& month, qint64 budgetHundredths) {
    if (month != month_ || budgetHundredths != budget_) {
        month_ = month;
        budget_ = budgetHundredths;
        given_ = memory_.given(month, budgetHundredths);
    }
    return given_;
}

QString BudgetAlerts::figuresText(const MonthFigures& figures, qint64 budgetHundredths) const {
    return QStringLiteral("Month to date %1 of %2; forecast %3")
        .arg(formats_.currency(figures.monthToDate()),
             formats_.currency(double(budgetHundredths) / 100),
             formats_.currency(figures.forecast()));
}
