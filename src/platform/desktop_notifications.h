#pragma once

#include <QString>

// Messages that the desktop shows the user for a while, beside any window.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Shows the message as well as the desktop can, or not at all; it never
    // waits for the user.
    virtual void notify(const QString& title, const QString& text) = 0;
};
