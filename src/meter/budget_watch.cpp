/*
 * Feeds the meter's open period into the month to date and passes the resulting figures to the two
 * alert sources. afterChange must run before afterTick, which reads the month to date without
 * observing the meter itself.
 */
#include "meter/budget_watch.h"

OpenPeriodFigures openPeriodOf(const MeterState& meter, const ProgramSettings& settings) {
    const PeriodCounters& counters = meter.counters;
    return OpenPeriodFigures{meter.journal.journalMonth, meter.journal.journalDay,
                             counters.dollars() * settings.exchangeRate,
                             counters.highSeconds() + counters.lowSeconds()};
}

BudgetWatch::BudgetWatch(AlertMemory& memory, const Formats& formats)
    : alerts_(memory, formats), longConnection_(formats) {}

QList<Alert> BudgetWatch::afterChange(const MeterState& meter, const ProgramSettings& settings,
                                      const BudgetSettings& budget, const QDate& today) {
    // Observed first, so that the figures checked below include the open period as it stands now.
    monthToDate_.observe(openPeriodOf(meter, settings), today);
    return alerts_.checkAll(monthToDate_.figures(today), budget);
}

std::optional<Alert> BudgetWatch::afterTick(qint64 countedSeconds, const BudgetSettings& budget,
                                            const QDate& today) {
    return longConnection_.tick(countedSeconds, budget.longCallMinutes,
                                monthToDate_.figures(today).monthToDate());
}
