/*
 * Checks one pass of the cost meter from fake windows, clock and serial port to the counters and
 * texts in MeterState. A tick scans the window titles for a client, then asks the serial port, and
 * counts five seconds for each mode found on a busy line. Counters belong to the journal period
 * and restart with it, while the connect total runs on. The later tests let the fake event queue
 * run code in the middle of the scan, where the period may be closed or the state destroyed under
 * the running tick.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "meter/tariff.h"
#include "meter/tick_fixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString winCim = QStringLiteral("WinCIM");
const QString extendedTitle = QStringLiteral("WinCIM + Terminal");

// ---- Bands ----

struct BandCase {
    const char* name;
    QDate date;
    QTime time;
    bool high;
    // Counted from Sunday as 1 to Saturday as 7, so Tuesday is 3; QDate::dayOfWeek() would give 2.
    int weekday;
};

// PrintToStringParamName below builds the test names from what a row prints, so each name must be
// unique within its suite and made of letters, digits and underscores.
ROW_PRINTS_ITS_NAME(BandCase)

class TariffBand : public testing::TestWithParam<BandCase> {};

TEST_P(TariffBand, DecidesHighOrLowCostTime) {
    const BandCase& row = GetParam();
    // Both modes must agree on the band, so each row runs once per title, each time on a fresh
    // fixture.
    for (const QString& title : {extendedTitle, winCim}) {
        TickFixture meter;
        meter.desktop.add(1, title);
        meter.clock.set(row.date, row.time);
        // The period begins on the row's own date, so the tick finds no earlier day to close and
        // its seconds stay in these counters.
        meter.journal().startJournalPeriod(row.date);

        meter.tick();

        const PeriodCounters& counted = meter.state->counters;
        // The title decides which mode's counter moves; adding both modes leaves just the band to
        // be checked.
        const qint64 high = counted.extendedHighSeconds + counted.basicHighSeconds;
        const qint64 low = counted.extendedLowSeconds + counted.basicLowSeconds;
        EXPECT_EQ(high, row.high ? 5 : 0) << title.toStdString();
        EXPECT_EQ(low, row.high ? 0 : 5) << title.toStdString();
        EXPECT_EQ(meter.state->isHighCostTime, row.high);
        EXPECT_EQ(meter.state->currentWeekday, row.weekday);
    }
}

const QDate tuesday(2026, 12, 22);

// High-cost time lies strictly between 08:00:00 and 19:00:00 from Monday to Friday. Half a second
// past eight is still low, so fractions of a second must not tip the comparison.
INSTANTIATE_TEST_SUITE_P(
    Edges, TariffBand,
    testing::Values(BandCase{"AtEightIsLow", tuesday, QTime(8, 0, 0), false, 3},
                    BandCase{"JustAfterEightIsHigh", tuesday, QTime(8, 0, 1), true, 3},
                    BandCase{"HalfASecondAfterEightIsLow", tuesday, QTime(8, 0, 0, 500), false, 3},
                    BandCase{"JustBeforeSevenIsHigh", tuesday, QTime(18, 59, 59), true, 3},
                    BandCase{"AtSevenIsLow", tuesday, QTime(19, 0, 0), false, 3},
                    BandCase{"MondayNoonIsHigh", QDate(2026, 12, 21), QTime(12, 0), true, 2},
                    BandCase{"FridayNoonIsHigh", QDate(2026, 12, 25), QTime(12, 0), true, 6},
                    BandCase{"SaturdayNoonIsLow", QDate(2026, 12, 26), QTime(12, 0), false, 7},
                    BandCase{"SundayNoonIsLow", QDate(2026, 12, 27), QTime(12, 0), false, 1}),
    testing::PrintToStringParamName());

// ---- Rates in the currency format ----

struct RateCase {
    const char* name;
    QLocale locale;
    QString title;
    QTime time;
    QString rate;
};

ROW_PRINTS_ITS_NAME(RateCase)

class CurrentRate : public testing::TestWithParam<RateCase> {};

// The rates shown are hourly rates times 1.68: 23.70 gives 39.816, shown as 39.82, 16.00 gives
// 26.88, and 7.70 gives 12.936, shown as 12.94. Basic low-cost time shows the fixed text 0,00
// whatever the locale.
TEST_P(CurrentRate, ShowsTheDefaultRatesWithTwoCurrencyDecimals) {
    TickFixture meter(GetParam().locale);
    meter.desktop.add(1, GetParam().title);
    meter.clock.set(tuesday, GetParam().time);

    meter.tick();

    EXPECT_EQ(meter.state->currentRateText, GetParam().rate);
}

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QTime noon(12, 0);
const QTime night(23, 0);

INSTANTIATE_TEST_SUITE_P(
    DefaultSettings, CurrentRate,
    testing::Values(
        RateCase{"GermanExtendedHigh", german, extendedTitle, noon, QStringLiteral("39,82\u00A0€")},
        RateCase{"GermanExtendedLow", german, extendedTitle, night, QStringLiteral("26,88\u00A0€")},
        RateCase{"GermanBasicHigh", german, winCim, noon, QStringLiteral("12,94\u00A0€")},
        RateCase{"GermanBasicLow", german, winCim, night, QStringLiteral("0,00")},
        RateCase{"UsExtendedHigh", usEnglish, extendedTitle, noon, QStringLiteral("$39.82")},
        RateCase{"UsExtendedLow", usEnglish, extendedTitle, night, QStringLiteral("$26.88")},
        RateCase{"UsBasicHigh", usEnglish, winCim, noon, QStringLiteral("$12.94")},
        RateCase{"UsBasicLowKeepsItsFixedText", usEnglish, winCim, night, QStringLiteral("0,00")}),
    testing::PrintToStringParamName());

// ---- Counting ----

TEST(CostMeterTick, OneMinuteOfExtendedHighCostTime) {
    TickFixture meter;
    meter.desktop.add(1, extendedTitle);

    meter.ticks(12);

    const MeterState& state = *meter.state;
    EXPECT_EQ(state.counters.extendedHighSeconds, 60);
    // The counter holds the cost before conversion: 23.70 / 3600 * 60 is 0.395, and times 1.68 it
    // is 0.6636. The exchange rate enters when the text is made.
    EXPECT_NEAR(state.counters.extendedHighCost * meter.settings.exchangeRate, 0.6636, 1e-9);
    EXPECT_EQ(state.totalCostText, QStringLiteral("0,66\u00A0€"));
    EXPECT_EQ(state.totalConnectTimeText, QStringLiteral("00:01:00"));
    EXPECT_EQ(state.highTimeText, QStringLiteral("00:01:00"));
    EXPECT_EQ(state.modeText, QStringLiteral("Extented"));
    EXPECT_EQ(state.modeColour, ModeColour::Red);
    EXPECT_TRUE(state.isExtendedMode);
    EXPECT_TRUE(state.lineBusy);
    EXPECT_EQ(meter.serialPort.asked.value(0), QStringLiteral("/dev/ttyS1"));
}

// Each mode adds its own five seconds, so one tick brings the connect total to 10. Basic is
// handled after extended and overwrites the mode text, colour and flag.
TEST(CostMeterTick, BothModesInOneTickCountTwiceAndEndBasicInBlue) {
    TickFixture meter;
    meter.desktop.add(1, extendedTitle);
    meter.desktop.add(2, winCim);

    meter.tick();

    const MeterState& state = *meter.state;
    EXPECT_EQ(state.totalConnectSeconds, 10);
    EXPECT_EQ(state.totalConnectTimeText, QStringLiteral("00:00:10"));
    EXPECT_EQ(state.counters.extendedHighSeconds, 5);
    EXPECT_EQ(state.counters.basicHighSeconds, 5);
    EXPECT_EQ(state.highTimeText, QStringLiteral("00:00:10"));
    EXPECT_EQ(state.modeText, QStringLiteral("Basic"));
    EXPECT_EQ(state.modeColour, ModeColour::Blue);
    EXPECT_FALSE(state.isExtendedMode);
}

TEST(CostMeterTick, ExtendedTerminalOptionOverridesTheScan) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    // The chosen option replaces what the scan found: the basic window on the desktop is dropped
    // from the result, so the tick counts once, as extended.
    meter.state->extendedModeChosen = true;

    meter.tick();

    const MeterState& state = *meter.state;
    EXPECT_EQ(state.clientWindows.extendedClientTitle,
              QStringLiteral("Extended Mode Terminal Emulation"));
    EXPECT_TRUE(state.clientWindows.basicClientTitle.isEmpty());
    EXPECT_EQ(state.counters.extendedHighSeconds, 5);
    EXPECT_EQ(state.counters.basicHighSeconds, 0);
    EXPECT_EQ(state.totalConnectSeconds, 5);
}

// With no window at all the option stands in for a client; the busy line is then enough for a
// count.
TEST(CostMeterTick, ExtendedTerminalOptionCountsWithoutAnyClientWindow) {
    TickFixture meter;
    meter.state->extendedModeChosen = true;
    meter.tick();
    EXPECT_EQ(meter.state->counters.extendedHighSeconds, 5);
}

// Marking titles and setting the caption do not depend on a count. Five extended seconds cost
// 0.0553, so the second tick writes 0,06 € behind the title and into the caption.
TEST(CostMeterTick, FreeLineCountsNothingButMarksTitlesAndSetsTheCaption) {
    TickFixture meter;
    meter.desktop.add(1, extendedTitle);
    meter.tick(); // a counted tick first, so there are texts to keep
    meter.serialPort.portFree = true;
    meter.state->minimized = true;
    const QString costShown = meter.state->totalCostText;
    const QString rateShown = meter.state->currentRateText;

    meter.tick();

    const MeterState& state = *meter.state;
    EXPECT_FALSE(state.lineBusy);
    EXPECT_EQ(state.totalConnectSeconds, 5);
    EXPECT_EQ(state.counters.extendedHighSeconds, 5);
    EXPECT_EQ(state.totalCostText, costShown);
    EXPECT_EQ(state.currentRateText, rateShown);
    EXPECT_EQ(meter.desktop.titleOf(1), extendedTitle + QStringLiteral("  Kosten ") + costShown);
    EXPECT_EQ(state.caption, QStringLiteral("Tarvio:") + costShown);
}

TEST(CostMeterTick, BusyLineWithoutClientTicksConnectedAndCountsNothing) {
    TickFixture meter;
    meter.desktop.add(1, QStringLiteral("Editor"));
    // Being minimized does not by itself put a cost in the caption: nothing has been counted yet,
    // so there is no cost text and the bare name stays. After an earlier count, as in the
    // free-line test, the caption shows that cost.
    meter.state->minimized = true;

    meter.tick();

    const MeterState& state = *meter.state;
    EXPECT_TRUE(state.lineBusy);
    EXPECT_EQ(state.totalConnectSeconds, 0);
    EXPECT_TRUE(state.totalConnectTimeText.isEmpty());
    EXPECT_EQ(state.caption, QStringLiteral("Tarvio"));
    EXPECT_TRUE(meter.files.calls.isEmpty());
}

TEST(CostMeterTick, CaptionShowsTheCostOnlyWhileMinimized) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    meter.state->minimized = true;
    meter.tick();
    EXPECT_EQ(meter.state->caption, QStringLiteral("Tarvio:") + meter.state->totalCostText);
    // Five basic seconds are 7.70 / 3600 * 5 * 1.68, about 0.018, which rounds to 0,02.
    EXPECT_EQ(meter.state->caption, QStringLiteral("Tarvio:0,02\u00A0€"));

    meter.state->minimized = false;
    meter.tick();
    EXPECT_EQ(meter.state->caption, QStringLiteral("Tarvio"));
}

// A tick marks the title before it counts, so the title trails the cost by one tick. Each mark
// must replace the last one; appending would lengthen the title with every tick and add another
// cost text.
TEST(CostMeterTick, ClientTitleCarriesExactlyOneCostTextAfterManyTicks) {
    TickFixture meter;
    meter.desktop.add(1, winCim);

    meter.tick();
    EXPECT_EQ(meter.desktop.titleOf(1), QStringLiteral("WinCIM  Kosten "))
        << "before the first count the cost text is empty";

    QString costBefore;
    for (int i = 0; i < 200; ++i) {
        // Taken before the tick, because this is the text that tick will put in the title.
        costBefore = meter.state->totalCostText;
        meter.tick();
    }
    EXPECT_EQ(meter.desktop.titleOf(1), QStringLiteral("WinCIM  Kosten ") + costBefore);
    EXPECT_EQ(meter.desktop.titleOf(1).count(QStringLiteral("Kosten")), 1);
    EXPECT_EQ(meter.desktop.calls.filter(QStringLiteral("move")).size(), 1)
        << "only the first mark redraws the frame";
}

TEST(CostMeterTick, BasicLowCostTimeIsFree) {
    TickFixture meter;
    meter.desktop.add(1, extendedTitle);
    meter.tick();
    const QString costShown = meter.state->totalCostText;
    // Setting the title anew turns the client basic and also drops the mark left by the first
    // tick.
    meter.desktop.windows.first().title = winCim;
    meter.clock.set(tuesday, night);

    // The three ticks add 15 low seconds at no cost, so the text from the extended tick must come
    // through unchanged.
    meter.ticks(3);

    EXPECT_EQ(meter.state->counters.basicLowSeconds, 15);
    EXPECT_EQ(meter.state->lowTimeText, QStringLiteral("00:00:15"));
    EXPECT_EQ(meter.state->currentRateText, QStringLiteral("0,00"));
    EXPECT_EQ(meter.state->totalCostText, costShown);
}

TEST(CostMeterTick, ChangedRatePricesTheWholeBandAtItsNextTick) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    meter.ticks(720); // one hour of basic high-cost time at 7.70
    EXPECT_EQ(meter.state->totalCostText, QStringLiteral("12,94\u00A0€"));

    meter.settings.daytimeExtraRate = 10.00;
    meter.tick();

    // The band's cost is worked out anew from all its seconds at the present rate: 10.00 / 3600 *
    // 3605 is about 10.014. Adding the new tick to the old cost would give about 7.714. The
    // connection record, by contrast, keeps each tick's own price.
    EXPECT_NEAR(meter.state->counters.basicHighCost, 10.00 / 3600 * 3605, 1e-9);
}

TEST(CostMeterTick, CountersGoOnPastTheOldSixteenBitEndAndPastADay) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    // Five more seconds give 32770, past 32767, the largest signed 16-bit number; as a length of
    // time that is 09:06:10.
    meter.state->totalConnectSeconds = 32765;
    meter.state->counters.basicHighSeconds = 32765;

    meter.tick();
    EXPECT_EQ(meter.state->totalConnectSeconds, 32770);
    EXPECT_EQ(meter.state->totalConnectTimeText, QStringLiteral("09:06:10"));
    EXPECT_EQ(meter.state->highTimeText, QStringLiteral("09:06:10"));

    // Hours run past 24 without wrapping, so the text must come from the seconds and not from a
    // time of day, which ends at 23:59:59.
    meter.state->totalConnectSeconds = 27 * 3600 + 15 * 60;
    meter.tick();
    EXPECT_EQ(meter.state->totalConnectTimeText, QStringLiteral("27:15:05"));
}

// ---- The journal period from the tick ----

TEST(CostMeterTick, FirstCountOnALaterDayClosesTheOldPeriodFirst) {
    // The tick must close the old period before it adds its seconds, or they would be journalled
    // under the 20th. Nothing was counted for that day, so its line has zero times, an empty cost
    // and the end time 23:59:59.
    TickFixture meter;
    meter.journal().startJournalPeriod(QDate(2026, 12, 20)); // the day of the last run
    meter.state->highTimeText = QStringLiteral("00:00:00");  // as Start leaves them
    meter.state->lowTimeText = QStringLiteral("00:00:00");
    meter.desktop.add(1, extendedTitle);

    meter.tick();

    EXPECT_EQ(meter.files.files.value(QStringLiteral("c:\\data\\cost.tvc")),
              QByteArray("20.12.26\t23:59:59\t00:00:00\t00:00:00\t\r\n"));
    EXPECT_EQ(meter.state->journal.journalDate, QStringLiteral("22.12.26"));
    EXPECT_EQ(meter.state->counters.extendedHighSeconds, 5)
        << "the tick's seconds go into the new period";
    EXPECT_EQ(meter.state->totalConnectSeconds, 5);
}

// The last April line must be appended before the rename, or it would land in May's new journal.
// The archive is named after the month that begins, so April's lines go to cost595. The second
// tick finds the month already current and touches no file.
TEST(CostMeterTick, FirstCountInALaterMonthArchivesTheJournal) {
    TickFixture meter;
    meter.setClock(1995, 5, 2, 12, 0, 0);
    meter.journal().startJournalPeriod(QDate(1995, 4, 28));
    meter.files.files[QStringLiteral("c:\\data\\cost.tvc")] = "older\r\n";
    meter.desktop.add(1, winCim);
    meter.ticks(2);

    EXPECT_EQ(meter.files.calls, QStringList({QStringLiteral("append c:\\data\\cost.tvc"),
                                              QStringLiteral("rename c:\\data\\cost.tvc "
                                                             "c:\\data\\cost595.tvc")}));
    EXPECT_TRUE(meter.files.files.value(QStringLiteral("c:\\data\\cost595.tvc"))
                    .startsWith("older\r\n28.04.95\t23:59:59\t"));
    EXPECT_EQ(meter.state->journal.journalMonth, 5);
}

// ---- Window events in the middle of a tick ----

TEST(CostMeterTick, SavingDuringTheScanCountsTheTickIntoTheNewPeriod) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    meter.ticks(3);
    // This runs while the tick is scanning. It saves the first 15 seconds and starts new counters,
    // so the tick must add its five seconds to the counters as they are after the scan: 5 in the
    // new period, 20 in the connect total.
    meter.events.onPending = [&] {
        meter.journal().closeJournalPeriod(QTime(12, 0), meter.state->journalTexts(),
                                           meter.state->counters);
    };

    meter.tick();

    EXPECT_EQ(meter.files.files.value(QStringLiteral("c:\\data\\cost.tvc")).count('\n'), 1);
    EXPECT_EQ(meter.state->counters.basicHighSeconds, 5);
    EXPECT_EQ(meter.state->totalConnectSeconds, 20);
}

TEST(CostMeterTick, LeavingDuringTheScanEndsTheTickWithoutTouchingTheState) {
    TickFixture meter;
    meter.desktop.add(1, QStringLiteral("Editor"));
    meter.desktop.add(2, winCim);
    meter.desktop.add(3, extendedTitle);
    // Destroys the state while the tick still holds a reference to it. After the scan has let
    // events run, the tick must find out that the state is gone before it reads any member.
    meter.events.onPending = [&] { meter.state.reset(); };

    MeterState* state = meter.state.get();
    costMeterTick(*state, meter.context());

    // Three windows are on the desktop, yet events run once: the walk stops at the first window.
    // No title is marked and the port is not asked, as both steps come after the scan.
    EXPECT_EQ(meter.events.count, 1);
    EXPECT_TRUE(meter.desktop.calls.isEmpty());
    EXPECT_TRUE(meter.serialPort.asked.isEmpty());
}

TEST(CostMeterTick, AbandonedTickLeavesTheStateAndTheNextTickRuns) {
    TickFixture meter;
    meter.desktop.add(1, winCim);
    meter.desktop.add(2, QStringLiteral("Editor"));
    meter.events.onPending = [&] {
        // The state lives on here, but the running walk is told to stop, and the tick then leaves
        // without counting. The hook removes itself so that the next tick can scan to its end.
        meter.state->lifeline.abandonRunningWalks();
        meter.events.onPending = nullptr;
    };

    meter.tick();
    EXPECT_EQ(meter.state->totalConnectSeconds, 0);
    EXPECT_FALSE(meter.state->lineBusy);
    EXPECT_TRUE(meter.serialPort.asked.isEmpty());

    meter.tick();
    EXPECT_EQ(meter.state->totalConnectSeconds, 5);
}

} // namespace

// The comparisons are exact, so the sum must come out as the very double written here. 16.00 +
// 7.775 must stay 23.775; rounding to cents would lose the last digit.
TEST(Tariff, HighExtendedRateKeepsFourDecimals) {
    ProgramSettings settings;
    EXPECT_EQ(highExtendedRate(settings), 23.70);
    settings.daytimeExtraRate = 7.775; // RateH=777.5 in a hand-edited info.ini
    EXPECT_EQ(highExtendedRate(settings), 23.775);
}
