#pragma once

#include "platform/ui_events.h"

#include <QCoreApplication>
#include <chrono>

// The program's own pending window events, run through Qt. A walk asks after
// every window, and one turn of the event loop looks at every source it
// watches (a poll and about a microsecond even when nothing is there), which
// at thousands of windows is a good part of a tick. A person's click arrives
// in milliseconds, not microseconds: so the loop turns when a millisecond has
// passed since its last turn, and a click still runs between two windows of a
// walk. Reading the clock costs no system call.
class QtUiEvents : public UiEvents {
public:
    using Clock = std::chrono::steady_clock;
    using Now = Clock::time_point (*)();
    static constexpr std::chrono::milliseconds turnInterval{1};

    explicit QtUiEvents(Now now = &Clock::now) : now_(now) {}

    void processPending() override {
        if (now_() - lastTurn_ < turnInterval)
            return;
        QCoreApplication::processEvents();
        lastTurn_ = now_();
    }
    // Without this the first window of every walk would turn the loop that
    // has just run the tick, for nothing.
    void walkStarts() override { lastTurn_ = now_(); }

private:
    Now now_;
    Clock::time_point lastTurn_{};
};
