#pragma once

#include "platform/window_id.h"

#include <QList>
#include <QString>
#include <optional>

// One top-level window as the walk sees it.
struct TopLevelWindow {
    WindowId id = noWindow;
    WindowId owner = noWindow; // the window it is transient for, or noWindow
    QString title;             // empty when it has none or vanished during the walk
};

// Screen rectangle of a window: left, top, right, bottom.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

// A title to be written into a window.
struct TitleChange {
    WindowId window = noWindow;
    QString title;
};

// The desktop's top-level windows. One walk is one call, so a tick over many
// windows costs a few round trips instead of several per window.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // Every top-level window, visible or hidden, our own included, topmost first.
    virtual QList<TopLevelWindow> topLevelWindows() = 0;
    // The current title of one window (an owner outside the walk's list, say);
    // empty when it has none or no longer exists.
    virtual QString windowTitle(WindowId window) = 0;
    virtual bool setWindowTitle(WindowId window, const QString& title) = 0;
    // Writes many titles together without waiting for the outcome, so that a
    // tick over many windows waits for none of them; a window that has gone
    // meanwhile keeps none, and nothing says so.
    virtual void setWindowTitles(const QList<TitleChange>& changes) {
        for (const TitleChange& change : changes)
            setWindowTitle(change.window, change.title);
    }
    virtual std::optional<WindowRect> windowRect(WindowId window) = 0;
    // Places the window at the rectangle again so that its frame is drawn anew.
    virtual bool moveWindow(WindowId window, const WindowRect& rect, bool repaint) = 0;
    // Keeps the window above all others, or stops doing so; it neither moves nor resizes.
    virtual bool setTopmost(WindowId window, bool topmost) = 0;
    // False where the desktop lets no program keep a window above the others
    // (a Wayland compositor that ignores an X11 window's wish).
    virtual bool canKeepOnTop() { return true; }
    // Brings the top-level window with exactly this title to the front with the focus.
    virtual bool activateWindowByTitle(const QString& title) = 0;
    // The top-level window that receives the keys now, or noWindow.
    virtual WindowId activeWindow() = 0;
};
