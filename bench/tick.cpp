// One cost tick over a desktop of 500 windows, a few of them the client's,
// with the line busy so that every step of the tick runs.

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "meter/cost_meter_tick.h"
#include "platform/locale_formats.h"

#include <benchmark/benchmark.h>

namespace {

void fillDesktop(FakeDesktopWindows& desktop) {
    for (WindowId id = 1; id <= 500; ++id) {
        if (id % 100 == 0)
            desktop.add(id, QStringLiteral("WinCIM + Terminal %1").arg(id));
        else if (id % 50 == 0)
            desktop.add(id, QStringLiteral("CompuServe Mail %1").arg(id));
        else if (id % 7 == 0)
            desktop.add(id, QStringLiteral("Dialog"), id - 1); // owned by the window above
        else
            desktop.add(id, QStringLiteral("Some other program's window, number %1").arg(id));
    }
}

// holidayList: the Holidays setting; the one of a German state with its
// Easter holidays is about as long as a list gets.
void runTicks(benchmark::State& run, const QString& holidayList) {
    FakeDesktopWindows desktop;
    fillDesktop(desktop);
    FakeUiEvents events;
    FakeSerialPortProbe serialPort;
    FakeClock clock;
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    FakeFileSystem files;
    const ProgramSettings settings;
    MeterState state;
    state.holidays = readHolidayList(holidayList).calendar;
    CostJournal(state.journal, files, formats, settings).startJournalPeriod(clock.now().date());
    const MeterTickContext context{desktop, events, serialPort, clock,
                                   formats, files,  settings,   QStringLiteral("/dev/ttyS1")};

    for (auto _ : run) {
        costMeterTick(state, context);
        benchmark::DoNotOptimize(state.totalCostText);
        // The fakes keep a record of every call; keep it from growing.
        desktop.calls.clear();
        serialPort.asked.clear();
    }
}
void BM_CostMeterTick(benchmark::State& run) {
    runTicks(run, QString());
}
BENCHMARK(BM_CostMeterTick)->Unit(benchmark::kMicrosecond);

void BM_CostMeterTickWithHolidays(benchmark::State& run) {
    runTicks(run, QStringLiteral("01-01,01-06,easter-2,easter+1,05-01,easter+39,easter+50,"
                                 "easter+60,10-03,11-01,12-25,12-26"));
}
BENCHMARK(BM_CostMeterTickWithHolidays)->Unit(benchmark::kMicrosecond);

} // namespace
