#pragma once

#include <QString>

// Types into the active window. The notation: "%" and a character is that key
// with Alt, "{Enter}" and "{tab}" the Enter and Tab keys, " " the space bar,
// every other character typed as itself (upper case with Shift).
class KeystrokeSender {
public:
    virtual ~KeystrokeSender() = default;
    // With wait false the call returns without waiting for the target to process the keys.
    virtual bool sendKeystrokes(const QString& keys, bool wait) = 0;
};
