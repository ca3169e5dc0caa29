#pragma once

#include <functional>

// Runs one step later from the event loop, so that a long wait leaves the
// windows free to repaint and answer meanwhile. At most one step is pending:
// asking for another replaces it.
class StepTimer {
public:
    virtual ~StepTimer() = default;
    virtual void runLater(int milliseconds, std::function<void()> step) = 0;
    // Drops the pending step, if any.
    virtual void cancel() = 0;
};
