#include "journal/checkpoint_keeper.h"

namespace {

// Free time (basic mode at low-cost time) is nothing to lose; the connection
// it makes goes to the checkpoint about once a minute, not at every tick.
constexpr qint64 freeConnectionSeconds = 60;

bool onlyFreeTimeAdded(const std::optional<PeriodCheckpoint>& written,
                       const PeriodCheckpoint& period) {
    if (!written || period.holdsCosts() || written->holdsCosts() ||
        written->connectionLines != period.connectionLines || !written->openConnection ||
        !period.openConnection)
        return false;
    const ConnectionRecord& before = *written->openConnection;
    const ConnectionRecord& now = *period.openConnection;
    return before.start == now.start && before.end.secsTo(now.end) < freeConnectionSeconds;
}

} // namespace

void CheckpointKeeper::keep(const PeriodCheckpoint& period) {
    if (!period.holdsCosts() && !period.holdsConnections()) {
        discard();
        failing_ = false; // nothing is at risk
        return;
    }
    if (written_ == period || onlyFreeTimeAdded(written_, period))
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
