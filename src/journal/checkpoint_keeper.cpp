#include "journal/checkpoint_keeper.h"

void CheckpointKeeper::keep(const PeriodCheckpoint& period) {
    if (!period.holdsCosts()) {
        discard();
        failing_ = false; // nothing is at risk
        return;
    }
    if (written_ == period)
        return;
    // A failed write leaves the previous checkpoint; the next tick tries again.
    failing_ = !file_.replace(checkpointText(period));
    if (failing_) {
        written_.reset();
    } else {
        written_ = period;
        mayExist_ = true;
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
