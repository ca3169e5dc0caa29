#pragma once

#include "platform/window_id.h"

// How the window manager frames the program's own windows.
class WindowFrames {
public:
    virtual ~WindowFrames() = default;
    // A title bar and a border and nothing to press in them: no window menu,
    // no minimize, maximize or close. Asked for before the window is mapped,
    // when the window manager reads it.
    virtual bool titleBarOnly(WindowId window) = 0;
};
