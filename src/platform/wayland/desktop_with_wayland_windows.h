#pragma once

#include "platform/desktop_windows.h"

#include <QSet>
#include <functional>
#include <vector>

// The X11 desktop with the compositor's native Wayland windows after its own,
// so that a client program running natively on Wayland is metered too. A
// native window's title is the program's alone: it cannot be marked, read
// for its rectangle, moved, raised or activated. A window of XWayland is
// listed by the compositor too; it is left to the X11 walk, which sees it with
// the same title.
class DesktopWithWaylandWindows : public DesktopWindows {
public:
    struct NativeWindow {
        quint32 serial = 0; // the same for as long as the window is listed
        QString title;
    };
    using NativeWindows = std::function<std::vector<NativeWindow>()>;

    // Native windows get ids from here up, far above any X11 window's.
    static constexpr WindowId firstNativeId = 0xE0000000u;

    DesktopWithWaylandWindows(DesktopWindows& x11, NativeWindows native);

    QList<TopLevelWindow> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    bool setWindowTitle(WindowId window, const QString& title) override;
    std::optional<WindowRect> windowRect(WindowId window) override;
    bool moveWindow(WindowId window, const WindowRect& rect, bool repaint) override;
    bool setTopmost(WindowId window, bool topmost) override;
    bool activateWindowByTitle(const QString& title) override;
    WindowId activeWindow() override;
    bool canKeepOnTop() override;

private:
    static bool isNative(WindowId window) { return window >= firstNativeId; }

    DesktopWindows& x11_;
    NativeWindows native_;
};
