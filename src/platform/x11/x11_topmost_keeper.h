#pragma once

#include "platform/x11/x11_connection.h"

#include <memory>

class QSocketNotifier;

// Keeps one window above the others where the window manager does not (twm
// ignores _NET_WM_STATE_ABOVE): on a connection of its own it hears whenever
// the window becomes covered by another window that stays (not a menu or a
// tooltip), and raises it again. It hears while the program's event loop runs.
class X11TopmostKeeper {
public:
    // An empty name means $DISPLAY.
    X11TopmostKeeper(const QByteArray& displayName, xcb_window_t window);
    ~X11TopmostKeeper();
    X11TopmostKeeper(const X11TopmostKeeper&) = delete;
    X11TopmostKeeper& operator=(const X11TopmostKeeper&) = delete;

    // False when the window could not be watched (it has gone, no display).
    bool isWatching() const { return watching_; }
    xcb_window_t window() const { return window_; }
    // Raises the window now; a reparenting window manager raises its frame.
    bool raise();

private:
    void readEvents();
    bool coveredByAnotherWindow();
    xcb_window_t rootChildHolding(xcb_window_t window);

    X11Connection connection_;
    xcb_window_t window_;
    bool watching_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};
