#include "meter/cost_meter_tick.h"

#include "journal/cost_journal.h"
#include "meter/tariff.h"

namespace {

constexpr qint64 secondsPerTick = 5;
// Fixed, not money(): the free rate has always shown so, whatever the currency format.
const QString freeBasicRateText = QStringLiteral("0,00");
const QString plainCaption = QStringLiteral("Tarvio");

class TickSteps {
public:
    TickSteps(MeterState& state, const MeterTickContext& context, const QDateTime& now)
        : state_(state), context_(context), now_(now),
          journal_(state.journal, context.files, context.formats, context.settings) {}

    void countExtendedTime() {
        state_.modeColour = ModeColour::Red;
        // Total first, then the period check, where basic time checks first:
        // the journal line holds no total, so both orders write the same.
        addToTotal();
        checkPeriod();
        const ProgramSettings& settings = context_.settings;
        PeriodCounters& counters = state_.counters;
        state_.isExtendedMode = true;
        if (decideBand())
            countPricedBand(ConnectionRun::Mode::Extended, true, highExtendedRate(settings),
                            counters.extendedHighSeconds, counters.extendedHighCost);
        else
            countPricedBand(ConnectionRun::Mode::Extended, false, settings.hourlyRate,
                            counters.extendedLowSeconds, counters.extendedLowCost);
        state_.modeText = extendedModeText;
        showTotalCost();
    }

    void countBasicTime() {
        // The period check first; see countExtendedTime.
        checkPeriod();
        addToTotal();
        state_.modeColour = ModeColour::Blue;
        const ProgramSettings& settings = context_.settings;
        PeriodCounters& counters = state_.counters;
        state_.isExtendedMode = false;
        if (decideBand()) {
            countPricedBand(ConnectionRun::Mode::Basic, true, settings.daytimeExtraRate,
                            counters.basicHighSeconds, counters.basicHighCost);
        } else {
            counters.basicLowSeconds += secondsPerTick;
            showLowTime();
            state_.currentRateText = freeBasicRateText;
            state_.currentRate.reset();
            countConnection(ConnectionRun::Mode::Basic, false, 0);
        }
        state_.modeText = basicModeText;
        showTotalCost();
    }

private:
    void addToTotal() {
        state_.totalConnectSeconds += secondsPerTick;
        state_.totalConnectTimeText = context_.formats.duration(state_.totalConnectSeconds);
    }

    void checkPeriod() {
        journal_.checkJournalPeriod(now_, state_.journalTexts(), state_.counters);
    }

    // Sets the weekday and the band flag; true for high-cost time. A holiday
    // is priced as a weekend; the weekday stays the calendar's.
    bool decideBand() {
        state_.currentWeekday = meterWeekday(now_.date());
        state_.isHighCostTime = isHighCostBand(now_.time(), state_.currentWeekday) &&
                                !state_.holidays.contains(now_.date());
        return state_.isHighCostTime;
    }

    // The band's cost is its whole count at the rate of now, so that a rate
    // changed in the settings re-prices the period's band.
    void countPricedBand(ConnectionRun::Mode mode, bool highCost, double dollarsPerHour,
                         qint64& bandSeconds, double& bandCost) {
        bandSeconds += secondsPerTick;
        if (highCost)
            showHighTime();
        else
            showLowTime();
        bandCost = dollarsPerHour / 3600 * double(bandSeconds);
        showRate(dollarsPerHour * context_.settings.exchangeRate);
        countConnection(mode, highCost, dollarsPerHour);
    }

    // The connection's cost is that of its own ticks, each at the rate of its
    // moment, whatever re-pricing the period's bands see later.
    void countConnection(ConnectionRun::Mode mode, bool highCost, double dollarsPerHour) {
        const double cost = dollarsPerHour / 3600 * secondsPerTick * context_.settings.exchangeRate;
        state_.connection.counted(now_, mode, highCost, secondsPerTick, cost);
    }

    void showHighTime() {
        state_.highTimeText = context_.formats.duration(state_.counters.highSeconds());
    }

    void showLowTime() {
        state_.lowTimeText = context_.formats.duration(state_.counters.lowSeconds());
    }

    void showTotalCost() {
        state_.totalCostText = money(state_.counters.dollars() * context_.settings.exchangeRate);
    }

    // A rate stays the same for hours: its text is made when it changes.
    void showRate(double amount) {
        if (state_.currentRate == amount && !state_.currentRateText.isEmpty())
            return;
        state_.currentRate = amount;
        state_.currentRateText = money(amount);
    }

    QString money(double amount) const { return context_.formats.currency(amount); }

    MeterState& state_;
    const MeterTickContext& context_;
    const QDateTime now_;
    CostJournal journal_;
};

QString captionFor(const MeterState& state) {
    const ClientWindowScan& scan = state.clientWindows;
    if (scan.basicClientTitle.isEmpty() && scan.extendedClientTitle.isEmpty())
        return plainCaption;
    return state.minimized ? plainCaption + u':' + state.totalCostText : plainCaption;
}

} // namespace

void costMeterTick(MeterState& state, const MeterTickContext& context) {
    const KeepWalking stillOwned = state.lifeline.keepWalking();
    scanClientWindows(state.clientWindows, context.desktop, context.events, ScanVariant::Tick,
                      state.totalCostText, stillOwned);
    if (!stillOwned())
        return;

    if (context.serialPort.canOpen(context.serialDevice)) {
        state.lineBusy = false; // the line is idle: nothing is counted
        state.connection.end();
    } else {
        state.lineBusy = true;
        ClientWindowScan& scan = state.clientWindows;
        if (state.extendedModeChosen) {
            scan.extendedClientTitle = extendedTerminalMarker;
            scan.basicClientTitle.clear();
        }
        const QDateTime now = context.clock.now();
        TickSteps steps(state, context, now);
        if (!scan.extendedClientTitle.isEmpty())
            steps.countExtendedTime();
        if (!scan.basicClientTitle.isEmpty())
            steps.countBasicTime();
        if (!scan.extendedClientTitle.isEmpty() || !scan.basicClientTitle.isEmpty())
            state.lastCountedTick = now;
        else
            state.connection.end();
    }
    state.caption = captionFor(state);
}
