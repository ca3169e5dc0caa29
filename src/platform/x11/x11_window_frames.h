#pragma once

#include "platform/window_frames.h"
#include "platform/x11/x11_connection.h"

// _MOTIF_WM_HINTS with both its decorations and its functions, on a
// connection of our own. Qt sets the functions alone for a window with a
// title bar and no buttons, and a window manager then draws its full frame.
// Window managers that keep a close command whatever the hints (openbox
// does) still offer it; the window then handles the close itself.
class X11WindowFrames : public WindowFrames {
public:
    // An empty name means $DISPLAY.
    explicit X11WindowFrames(const QByteArray& displayName = QByteArray());

    bool titleBarOnly(WindowId window) override;

private:
    X11Connection connection_;
};
