#pragma once

#include "platform/step_timer.h"

#include <utility>

// Holds the pending step until the test runs it; no wall clock involved.
class FakeStepTimer : public StepTimer {
public:
    void runLater(int milliseconds, std::function<void()> step) override {
        pending_ = std::move(step);
        lastDelay = milliseconds;
    }
    void cancel() override { pending_ = nullptr; }

    bool hasPending() const { return static_cast<bool>(pending_); }
    // Runs the pending step; false when there was none.
    bool runNext() {
        if (!pending_)
            return false;
        const std::function<void()> step = std::exchange(pending_, nullptr);
        elapsedMs += lastDelay;
        step();
        return true;
    }
    // Runs steps until none is left, or at most limit of them.
    int runAll(int limit = 100000) {
        int count = 0;
        while (count < limit && runNext())
            ++count;
        return count;
    }

    int lastDelay = 0;
    long long elapsedMs = 0; // the sum of the delays of the steps run
private:
    std::function<void()> pending_;
};
