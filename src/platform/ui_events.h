#pragma once

// Lets the program's own pending window events run, so that a long walk
// never makes the buttons unresponsive.
class UiEvents {
public:
    virtual ~UiEvents() = default;
    virtual void processPending() = 0;
    // Said by a walk as it starts: it runs in an event handler, so whatever
    // was pending ran in the turn of the loop that called it, and the next
    // turn is not due yet.
    virtual void walkStarts() {}
};
