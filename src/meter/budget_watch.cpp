#include "meter/budget_watch.h"

OpenPeriodFigures openPeriodOf(const MeterState& meter, const ProgramSettings& settings) {
    const PeriodCounters& counters = meter.counters;
    const double dollars =
        counters.extendedHighCost + counters.extendedLowCost + counters.basicHighCost;
    return OpenPeriodFigures{meter.journal.journalMonth, meter.journal.journalDay,
                             dollars * settings.exchangeRate,
                             counters.extendedHighSeconds + counters.extendedLowSeconds +
                                 counters.basicHighSeconds + counters.basicLowSeconds};
}

BudgetWatch::BudgetWatch(const AlertMemory& memory, const Formats& formats)
    : alerts_(memory, formats), longConnection_(formats) {}

QList<Alert> BudgetWatch::afterTick(const MeterState& meter, const ProgramSettings& settings,
                                    const BudgetSettings& budget, const QDate& today,
                                    qint64 countedSeconds) {
    QList<Alert> due = afterChange(meter, settings, budget, today);
    const double monthToDate = monthToDate_.figures(today).monthToDate();
    if (auto alert = longConnection_.tick(countedSeconds, budget.longCallMinutes, monthToDate))
        due.append(*alert);
    return due;
}

QList<Alert> BudgetWatch::afterChange(const MeterState& meter, const ProgramSettings& settings,
                                      const BudgetSettings& budget, const QDate& today) {
    monthToDate_.observe(openPeriodOf(meter, settings), today);
    return alerts_.check(monthToDate_.figures(today), budget.budgetHundredths);
}
