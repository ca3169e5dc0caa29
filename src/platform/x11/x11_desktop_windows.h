#pragma once

#include "platform/desktop_windows.h"
#include "platform/x11/x11_connection.h"

// The X11 desktop's top-level client windows, on a connection of our own.
// Where a window manager runs, the walk follows its stacking list of managed
// windows; where none runs, the root's children except override-redirect ones.
class X11DesktopWindows : public DesktopWindows {
public:
    // An empty name means $DISPLAY.
    explicit X11DesktopWindows(const QByteArray& displayName = QByteArray());

    QList<TopLevelWindow> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    // Sets _NET_WM_NAME (UTF-8) and WM_NAME (STRING where Latin-1 holds the
    // title, COMPOUND_TEXT otherwise).
    bool setWindowTitle(WindowId window, const QString& title) override;
    // The client area in root coordinates, without the window manager's frame.
    std::optional<WindowRect> windowRect(WindowId window) override;
    // The window manager redraws a frame on a title change by itself, and a
    // reparenting one would shift a window placed at its own rectangle; so the
    // same rectangle leaves the window alone. Another rectangle reconfigures it.
    bool moveWindow(WindowId window, const WindowRect& rect, bool repaint) override;
    // _NET_WM_STATE_ABOVE; without a window manager, topmost only raises.
    // A window that is not mapped yet gets the state for its next mapping.
    bool setTopmost(WindowId window, bool topmost) override;
    // _NET_ACTIVE_WINDOW where the window manager supports it; raise and focus otherwise.
    bool activateWindowByTitle(const QString& title) override;
    // _NET_ACTIVE_WINDOW where a window manager keeps it; the top-level window
    // holding the input focus where none runs.
    WindowId activeWindow() override;

private:
    xcb_window_t runningWindowManagerCheck();
    xcb_window_t topLevelHoldingFocus();
    bool windowManagerSupports(X11Atom hint);
    bool sendToRoot(xcb_window_t window, X11Atom type, const std::array<uint32_t, 5>& data);
    bool editStateProperty(xcb_window_t window, bool add);

    X11Connection connection_;
};
