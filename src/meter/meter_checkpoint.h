#pragma once

#include "journal/checkpoint_keeper.h"
#include "journal/journal_append.h"
#include "journal/period_checkpoint.h"
#include "meter/meter_state.h"
#include "platform/clock.h"

// The open period of the meter as a checkpoint. Before the first counted tick
// of a run its time is `now`: there are no counted costs yet to date.
PeriodCheckpoint meterCheckpoint(const MeterState& state, const QDateTime& now);
// The same, reading the clock only where its time is needed: a read of the
// local time costs a look at the time zone file.
PeriodCheckpoint meterCheckpoint(const MeterState& state, const Clock& clock);

// For JournalPeriod::beforeAppend: the meter's period goes to the checkpoint
// with the append on record, before the append is made.
BeforeAppend checkpointEachAppend(CheckpointKeeper& keeper, const MeterState& state,
                                  const Clock& clock);
