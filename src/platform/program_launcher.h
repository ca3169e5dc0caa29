#pragma once

#include <QString>

struct LaunchResult {
    bool started = false;
    QString error; // what went wrong, for the message the caller shows
};

// Starts another program, detached from ours.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // windowStyle 1 is a normal window that gets the focus.
    virtual LaunchResult launchProgram(const QString& program, int windowStyle) = 0;
};
