/*
 * Joins X11 and native Wayland windows into one desktop, told apart by id. The list is built anew
 * from x11_ and native_ on each call, so nothing is cached here. A call that names a window goes
 * to x11_ for an id below firstNativeId; for a native id, a title is looked up in the current
 * native list and the other calls give false or nothing.
 */
#include "platform/wayland/desktop_with_wayland_windows.h"

DesktopWithWaylandWindows::DesktopWithWaylandWindows(DesktopWindows& x11, NativeWindows native)
    : x11_(x11), native_(std::move(native)) {}

QList<TopLevelWindow> DesktopWithWaylandWindows::topLevelWindows() {
    QList<TopLevelWindow> windows = x11_.topLevelWindows();
    QSet<QString> x11Titles;
    for (const TopLevelWindow& window : windows)
        x11Titles.insert(window.title);
    // Titles are compared with the X11 ones alone, so two native windows with the same title are
    // both listed. Serial 3 becomes id 0xE0000003.
    for (const NativeWindow& window : native_())
        if (!window.title.isEmpty() && !x11Titles.contains(window.title))
            windows << TopLevelWindow{firstNativeId + window.serial, noWindow, window.title};
    return windows;
}

QString DesktopWithWaylandWindows::windowTitle(WindowId window) {
    if (!isNative(window))
        return x11_.windowTitle(window);
    // The list is fetched again, so a window that has closed since gives an empty title.
    for (const NativeWindow& native : native_())
        if (firstNativeId + native.serial == window)
            return native.title;
    return QString();
}

bool DesktopWithWaylandWindows::setWindowTitle(WindowId window, const QString& title) {
    return !isNative(window) && x11_.setWindowTitle(window, title);
}

std::optional<WindowRect> DesktopWithWaylandWindows::windowRect(WindowId window) {
    if (isNative(window))
        return std::nullopt;
    return x11_.windowRect(window);
}

bool DesktopWithWaylandWindows::moveWindow(WindowId window, const WindowRect& rect, bool repaint) {
    return !isNative(window) && x11_.moveWindow(window, rect, repaint);
}

bool DesktopWithWaylandWindows::setTopmost(WindowId window, bool topmost) {
    return !isNative(window) && x11_.setTopmost(window, topmost);
}

bool DesktopWithWaylandWindows::activateWindowByTitle(const QString& title) {
    return x11_.activateWindowByTitle(title);
}

WindowId DesktopWithWaylandWindows::activeWindow() {
    return x11_.activeWindow();
}

bool DesktopWithWaylandWindows::canKeepOnTop() {
    return x11_.canKeepOnTop();
}
