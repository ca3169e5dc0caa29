#include "journal/checkpoint_keeper.h"

void CheckpointKeeper::keep(const PeriodCheckpoint& period) {
    if (!period.holdsCosts()) {
        discard();
        return;
    }
    if (written_ == period)
        return;
    // A failed write leaves the previous checkpoint; the next tick tries again.
    if (file_.replace(checkpointText(period))) {
        written_ = period;
        mayExist_ = true;
    } else {
        written_.reset();
    }
}

void CheckpointKeeper::discard() {
    if (!mayExist_)
        return;
    if (file_.remove()) {
        mayExist_ = false;
        written_.reset();
    }
}
