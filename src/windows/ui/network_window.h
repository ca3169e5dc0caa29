#pragma once

#include "layouts/ui/form.h"

#include <QString>
#include <functional>

class ProgramWindows;

// "Network": connects \\server\resource to a drive letter and turns the
// reporting window's drive list to it. The entries stay in their boxes
// between presses and openings; the password alone is cleared by "Assign".
class NetworkWindow : public Form {
    Q_OBJECT
public:
    explicit NetworkWindow(ProgramWindows& windows);

    // Turns the reporting window's drive list to a local name (loading that
    // window unshown if need be); false when the name names no drive, and the
    // list then keeps its drive. Tests put their own in its place.
    std::function<bool(const QString& localName)> switchReportingDrive;

private:
    bool switchDriveOfReportingWindow(const QString& localName);
    void command1Click();
    void command2Click();
    void setAssigning(bool assigning);

    ProgramWindows& windows;
};
