// One checkpoint write, as after every counted tick: the open period as text,
// then the file written durably on the disk of the temporary folder, in place
// into one of its two slots as the program does, and beside it replaced whole
// as earlier versions did. The CPU column is what counts; the time column adds
// the wait for the disk.

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "meter/cost_meter_tick.h"
#include "meter/meter_checkpoint.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_state_file.h"
#include "platform/posix/two_slot_state_file.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A period of an hour of extended time, with two lines the journal refused.
struct MeteredPeriod {
    MeteredPeriod() {
        desktop.add(1, QStringLiteral("WinCIM +"));
        CostJournal(state.journal, files, formats, settings).startJournalPeriod(clock.now().date());
        const MeterTickContext context{desktop, events, serialPort, clock,
                                       formats, files,  settings,   QStringLiteral("/dev/ttyS1")};
        for (int tick = 0; tick < 720; ++tick) {
            clock.advanceSeconds(5);
            costMeterTick(state, context);
        }
        state.journal.waitingLines
            << QByteArray("21.12.26\t23:59:59\t01:00:00\t00:00:00\t47,78 €\r\n")
            << QByteArray("22.12.26\t10:00:00\t00:30:00\t00:00:00\t23,89 €\r\n");
    }
    FakeDesktopWindows desktop;
    FakeUiEvents events;
    FakeSerialPortProbe serialPort;
    FakeClock clock;
    const LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    FakeFileSystem files;
    const ProgramSettings settings;
    MeterState state;
};

void BM_CheckpointText(benchmark::State& run) {
    const MeteredPeriod period;
    for (auto _ : run)
        benchmark::DoNotOptimize(checkpointText(meterCheckpoint(period.state, period.clock.now())));
}
BENCHMARK(BM_CheckpointText);

template <typename File> void BM_CheckpointWrite(benchmark::State& run) {
    const MeteredPeriod period;
    QTemporaryDir folder;
    File file(folder.filePath(QStringLiteral("tarvio/period.checkpoint")));
    for (auto _ : run) {
        if (!file.replace(checkpointText(meterCheckpoint(period.state, period.clock.now()))))
            run.SkipWithError("the checkpoint could not be written");
    }
}
BENCHMARK(BM_CheckpointWrite<TwoSlotStateFile>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckpointWrite<PosixStateFile>)->Unit(benchmark::kMicrosecond);

} // namespace
