#pragma once

#include "journal/period_checkpoint.h"
#include "meter/meter_state.h"

// The open period of the meter as a checkpoint. Before the first counted tick
// of a run its time is `now`: there are no counted costs yet to date.
PeriodCheckpoint meterCheckpoint(const MeterState& state, const QDateTime& now);
