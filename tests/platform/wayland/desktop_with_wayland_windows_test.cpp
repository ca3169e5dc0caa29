/*
 * Joins a fake X11 desktop and a list of native Wayland windows in one DesktopWithWaylandWindows
 * and checks the merged list and what can be done with a native window. Such a window can be
 * listed, read and metered, but requests to rename, move or raise it are refused without reaching
 * the X11 side.
 */
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "meter/client_window_scan.h"
#include "platform/wayland/desktop_with_wayland_windows.h"

#include <gtest/gtest.h>

namespace {

using NativeWindow = DesktopWithWaylandWindows::NativeWindow;

struct DesktopWithWaylandWindowsTest : testing::Test {
    FakeDesktopWindows x11;
    std::vector<NativeWindow> native;
    // The function reads native when it is called, so a test may fill the list after desktop is
    // built. x11 and native must be declared before desktop, which refers to both.
    DesktopWithWaylandWindows desktop{x11, [this] { return native; }};
};

// A window of XWayland is listed by the compositor as well, with the same
// title: it is the X11 walk's alone.
TEST_F(DesktopWithWaylandWindowsTest, NativeWindowsComeAfterTheX11OnesAndXWaylandOnesOnce) {
    x11.add(0x400001, QStringLiteral("Tarvio"));
    x11.add(0x600001, QStringLiteral("xterm"));
    // Windows 1 and 4 share a title with an X11 window and 3 has none, so only 2 is added. Its id
    // is firstNativeId + 2: it follows the window's own number, not its place in the list.
    native = {{1, QStringLiteral("Tarvio")},
              {2, QStringLiteral("WinCIM +")},
              {3, QString()},
              {4, QStringLiteral("xterm")}};
    QStringList titles;
    for (const TopLevelWindow& window : desktop.topLevelWindows())
        titles << window.title;
    EXPECT_EQ(titles, (QStringList{"Tarvio", "xterm", "WinCIM +"}));
    EXPECT_EQ(desktop.topLevelWindows().last().id, DesktopWithWaylandWindows::firstNativeId + 2);
    EXPECT_EQ(desktop.windowTitle(DesktopWithWaylandWindows::firstNativeId + 2),
              QStringLiteral("WinCIM +"));
}

// A native client is metered by its title; its title stays its own.
TEST_F(DesktopWithWaylandWindowsTest, ANativeClientIsMeteredButNotMarked) {
    native = {{7, QStringLiteral("WinCIM +")}};
    FakeUiEvents events;
    ClientWindowScan scan;
    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("1,00 €"));
    EXPECT_EQ(scan.extendedClientTitle, QStringLiteral("WinCIM +"));
    const WindowId id = DesktopWithWaylandWindows::firstNativeId + 7;
    EXPECT_FALSE(desktop.setWindowTitle(id, QStringLiteral("WinCIM +  Kosten 1,00 €")));
    EXPECT_EQ(desktop.windowRect(id), std::nullopt);
    EXPECT_FALSE(desktop.moveWindow(id, WindowRect{}, true));
    EXPECT_FALSE(desktop.setTopmost(id, true));
    // Covers the scan as well as the four direct requests, since both went through desktop.
    EXPECT_TRUE(x11.calls.isEmpty()) << "nothing of it reaches the X11 desktop";
}

} // namespace
