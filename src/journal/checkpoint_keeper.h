#pragma once

#include "journal/period_checkpoint.h"
#include "platform/state_file.h"

#include <optional>

// Keeps the checkpoint of the running program in step with its open period.
// Writing is skipped while nothing changed, so an idle tick costs nothing.
class CheckpointKeeper {
public:
    explicit CheckpointKeeper(StateFile& file) : file_(file) {}

    // After every counted tick and every save: the period is written when it
    // holds costs or a connection not yet logged (one of free time alone at
    // most once a minute); the checkpoint goes once nothing is left to write.
    void keep(const PeriodCheckpoint& period);
    // The run ends with its costs written or deliberately discarded.
    void discard();
    // The last write of the checkpoint failed (its folder read-only or full):
    // a crash now would lose what it should hold. Each keep tries again.
    bool failing() const { return failing_; }

private:
    StateFile& file_;
    std::optional<PeriodCheckpoint> written_;
    bool mayExist_ = true; // a checkpoint of an earlier run may still be there
    bool failing_ = false;
};
