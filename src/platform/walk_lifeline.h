#pragma once

#include "platform/window_walk.h"

#include <memory>

// A walk lets window events run after each window, and one of them may leave
// the program and destroy the state that the walk writes into. The walk holds
// a share of this flag instead of the state, so it can still ask whether to go
// on after its owner has gone.
class WalkLifeline {
public:
    WalkLifeline() = default;
    ~WalkLifeline() { *alive_ = false; }
    WalkLifeline(const WalkLifeline&) = delete;
    WalkLifeline& operator=(const WalkLifeline&) = delete;

    // Ends every walk under way, and the tick around it, before it touches
    // anything again; walks begun later run as usual.
    void abandonRunningWalks() {
        *alive_ = false;
        alive_ = std::make_shared<bool>(true);
    }

    KeepWalking keepWalking() const {
        return [alive = alive_] { return *alive; };
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
