/*
 * Plays a desktop on a plain list of windows, where the list order is the stacking order. Requests
 * that change something first write a line to calls and then look the window up, so attempts on
 * unknown windows are recorded too. Queries leave no record.
 */
#include "fakes/fake_desktop_windows.h"

// The new window goes to the end, below all others. The reference holds only until the list
// changes, since another add() may move the elements.
FakeDesktopWindows::Window& FakeDesktopWindows::add(WindowId id, const QString& title,
                                                    WindowId owner, WindowRect rect) {
    windows.append(Window{id, owner, title, rect, false});
    return windows.last();
}

// Returns the first match, or null for an unknown id. The pointer leads into the list, so writing
// through it changes the window, and it is as short-lived as the reference from add().
FakeDesktopWindows::Window* FakeDesktopWindows::find(WindowId id) {
    for (Window& window : windows)
        if (window.id == id)
            return &window;
    return nullptr;
}

QString FakeDesktopWindows::titleOf(WindowId id) {
    const Window* window = find(id);
    return window ? window->title : QString();
}

QList<TopLevelWindow> FakeDesktopWindows::topLevelWindows() {
    QList<TopLevelWindow> list;
    for (const Window& window : windows)
        list.append(TopLevelWindow{window.id, window.owner, window.title});
    return list;
}

QString FakeDesktopWindows::windowTitle(WindowId window) {
    return titleOf(window);
}

bool FakeDesktopWindows::setWindowTitle(WindowId window, const QString& title) {
    calls << QStringLiteral("setTitle %1 %2").arg(window).arg(title);
    Window* found = find(window);
    if (found)
        found->title = title;
    return found != nullptr;
}

std::optional<WindowRect> FakeDesktopWindows::windowRect(WindowId window) {
    const Window* found = find(window);
    if (!found)
        return std::nullopt;
    return found->rect;
}

bool FakeDesktopWindows::moveWindow(WindowId window, const WindowRect& rect, bool repaint) {
    // Window 7 moved to left 10, top 20 with width 300 and height 200 reads "move 7 10,20
    // 300x200", with " repaint" added when asked for.
    calls << QStringLiteral("move %1 %2,%3 %4x%5%6")
                 .arg(window)
                 .arg(rect.left)
                 .arg(rect.top)
                 .arg(rect.width())
                 .arg(rect.height())
                 .arg(repaint ? QStringLiteral(" repaint") : QString());
    Window* found = find(window);
    if (found)
        found->rect = rect;
    return found != nullptr;
}

bool FakeDesktopWindows::setTopmost(WindowId window, bool topmost) {
    calls << QStringLiteral("topmost %1 %2").arg(window).arg(topmost ? "on" : "off");
    Window* found = find(window);
    if (found)
        found->topmost = topmost;
    // Reports success even for an unknown window, unlike setWindowTitle() and moveWindow().
    return true;
}

bool FakeDesktopWindows::activateWindowByTitle(const QString& title) {
    calls << QStringLiteral("activate %1").arg(title);
    // With equal titles the topmost window wins. Without a match, active and activeTitle keep
    // their earlier values.
    for (const Window& window : windows) {
        if (window.title == title) {
            activeTitle = title;
            active = window.id;
            return true;
        }
    }
    return false;
}
