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

void BM_CostMeterTick(benchmark::State& run) {
    FakeDesktopWindows desktop;
    fillDesktop(desktop);
    FakeUiEvents events;
    FakeSerialPortProbe serialPort;
    FakeClock clock;
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    FakeFileSystem files;
    const ProgramSettings settings;
    MeterState state;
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
BENCHMARK(BM_CostMeterTick)->Unit(benchmark::kMicrosecond);

} // namespace
