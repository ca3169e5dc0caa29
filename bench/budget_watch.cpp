// What the budget's watch adds to every counted tick: the month to date
// brought up to date and checked against the limits, with the budget alone
// and with every limit set (a billing day, three percentages, a daily budget
// and a monthly connect time). Compare the two within one run, and against
// bench_tick for the tick itself.

#include "meter/budget_watch.h"

#include "fakes/fake_state_file.h"
#include "platform/locale_formats.h"

#include <benchmark/benchmark.h>

namespace {

void watchTicks(benchmark::State& run, const BudgetSettings& budget) {
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    FakeStateFile state;
    AlertMemory memory(state);
    BudgetWatch watch(memory, formats);
    watch.setBillingDay(budget.billingDay);
    MonthTotal journals;
    for (QDate day(2026, 11, 21); day <= QDate(2026, 12, 22); day = day.addDays(1))
        journals.add(day, 0.5, 60);
    watch.journalsRead(journals);
    const ProgramSettings settings;
    MeterState meter;
    meter.journal.journalMonth = 12;
    meter.journal.journalDay = 22;
    const QDate today(2026, 12, 22);
    for (auto _ : run) {
        meter.counters.extendedLowSeconds += 5; // far below every limit: no alert is made
        benchmark::DoNotOptimize(watch.afterChange(meter, settings, budget, today));
        benchmark::DoNotOptimize(watch.afterTick(5, budget, today));
    }
}

void BM_BudgetAlone(benchmark::State& run) {
    BudgetSettings budget;
    budget.budgetHundredths = 999'999'999;
    budget.longCallMinutes = 999'999;
    watchTicks(run, budget);
}
BENCHMARK(BM_BudgetAlone);

void BM_EveryLimit(benchmark::State& run) {
    BudgetSettings budget;
    budget.budgetHundredths = 999'999'999;
    budget.longCallMinutes = 999'999;
    budget.billingDay = 15;
    budget.alertPercents = {50, 80, 100};
    budget.dayBudgetHundredths = 999'999'999;
    budget.monthMinutes = 999'999;
    watchTicks(run, budget);
}
BENCHMARK(BM_EveryLimit);

} // namespace
