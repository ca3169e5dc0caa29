#pragma once

// Lets the program's own pending window events run, so that a long walk
// never makes the buttons unresponsive.
class UiEvents {
public:
    virtual ~UiEvents() = default;
    virtual void processPending() = 0;
};
