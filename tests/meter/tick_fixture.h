#pragma once

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "meter/cost_meter_tick.h"
#include "platform/locale_formats.h"

#include <memory>

// A desktop, a line and a clock for the tick, with the default settings and
// German formats. The journal period starts on the clock's day.
class TickFixture {
public:
    explicit TickFixture(const QLocale& locale = QLocale(QLocale::German, QLocale::Germany))
        : formats(locale) {
        state = std::make_unique<MeterState>();
        journal().startJournalPeriod(clock.now().date());
    }

    MeterTickContext context() {
        return MeterTickContext{desktop, events, serialPort, clock,
                                formats, files,  settings,   QStringLiteral("/dev/ttyS1")};
    }
    void tick() { costMeterTick(*state, context()); }
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            tick();
    }
    CostJournal journal() { return CostJournal(state->journal, files, formats, settings); }
    void setClock(int year, int month, int day, int hour, int minute, int second) {
        clock.set(QDate(year, month, day), QTime(hour, minute, second));
    }

    FakeDesktopWindows desktop;
    FakeUiEvents events;
    FakeSerialPortProbe serialPort; // busy unless told otherwise
    FakeClock clock;                // Tuesday 22 December 2026, 12:00, high-cost time
    LocaleFormats formats;
    FakeFileSystem files;
    ProgramSettings settings;
    std::unique_ptr<MeterState> state;
};
