/*
 * Copies the meter's open period, its waiting journal lines and its connections into a checkpoint,
 * and builds the callback that keeps such a checkpoint just before a journal append. Each
 * checkpoint is assembled afresh from the meter state.
 */
#include "meter/meter_checkpoint.h"

#include "journal/connection_log.h"
#include "settings/date_serial.h"

PeriodCheckpoint meterCheckpoint(const MeterState& state, const QDateTime& now) {
    PeriodCheckpoint checkpoint;
    checkpoint.tickTime = state.lastCountedTick.isValid() ? state.lastCountedTick : now;
    checkpoint.lastRun = dateSerialText(checkpoint.tickTime);
    checkpoint.journalDate = state.journal.journalDate;
    checkpoint.journalMonth = state.journal.journalMonth;
    checkpoint.journalDay = state.journal.journalDay;
    checkpoint.counters = state.counters;
    checkpoint.texts = state.journalTexts();
    checkpoint.waitingLines = state.journal.waitingLines;
    checkpoint.openConnection = state.connection.open();
    for (const ConnectionRecord& ended : state.connection.ended())
        checkpoint.connectionLines.append(connectionLine(ended));
    // A line that may be in the journal already is an append under way.
    if (state.journal.unconfirmedAppend && !checkpoint.waitingLines.isEmpty()) {
        // The unconfirmed append stands for the first waiting line, so that line leaves the list;
        // otherwise the checkpoint would hold it twice, as pending and as waiting.
        checkpoint.pendingAppend = state.journal.unconfirmedAppend;
        checkpoint.waitingLines.removeFirst();
    }
    return checkpoint;
}

PeriodCheckpoint meterCheckpoint(const MeterState& state, const Clock& clock) {
    return meterCheckpoint(state,
                           state.lastCountedTick.isValid() ? state.lastCountedTick : clock.now());
}

BeforeAppend checkpointEachAppend(CheckpointKeeper& keeper, const MeterState& state,
                                  const Clock& clock) {
    // Captured by reference: keeper, state and clock must outlive the callback. The state is read
    // at each call, so the checkpoint shows the period as it is at that append.
    return [&keeper, &state, &clock](const PendingAppend& pending) {
        PeriodCheckpoint checkpoint = meterCheckpoint(state, clock);
        checkpoint.pendingAppend = pending;
        keeper.keep(checkpoint);
    };
}
