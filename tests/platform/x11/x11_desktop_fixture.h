#pragma once

// A throw-away X server per test, with or without a window manager, the
// test's own client on it and the desktop under test.

#include "platform/x11/x11_desktop_windows.h"
#include "x11_test_client.h"
#include "xvfb_server.h"

#include <QList>
#include <gtest/gtest.h>

// Each test gets a server of its own, with or without a window manager.
class X11DesktopBase : public testing::Test {
protected:
    virtual WindowManager windowManager() const = 0;

    void SetUp() override {
        const std::string problem = server.prepare(windowManager());
        if (!problem.empty() && desktopWindowManager(windowManager()))
            GTEST_SKIP() << problem;
        ASSERT_TRUE(problem.empty()) << problem;
        client = std::make_unique<X11TestClient>(server.display());
        desktop = std::make_unique<X11DesktopWindows>(server.display());
        ASSERT_TRUE(client->isOpen());
    }

    bool withWindowManager() const { return windowManager() == WindowManager::Openbox; }

    xcb_window_t mappedWindow(const QString& title, int x = 50, int y = 60) {
        const xcb_window_t window = client->createWindow(x, y, 200, 120);
        client->setLatin1Name(window, title);
        client->map(window);
        settle(window);
        return window;
    }

    // A window manager takes a new window on its own time; until then the
    // window's position is not yet the one it keeps.
    void settle(xcb_window_t window) {
        switch (windowManager()) {
        case WindowManager::None:
            return;
        case WindowManager::Openbox:
            EXPECT_TRUE(eventually([&] {
                return !client->cardinals(window, "_NET_FRAME_EXTENTS").empty() &&
                       client->parent(window) != client->root();
            }));
            break;
        case WindowManager::Dwm:
            EXPECT_TRUE(eventually([&] {
                return xvfb_detail::listHolds(client->xcb(), client->root(), "_NET_CLIENT_LIST",
                                              window);
            }));
            break;
        case WindowManager::Twm:
            EXPECT_TRUE(eventually([&] { return client->parent(window) != client->root(); }));
            break;
        default:
            EXPECT_TRUE(eventually([&] {
                return xvfb_detail::listHolds(client->xcb(), client->root(), "_NET_CLIENT_LIST",
                                              window) ||
                       xvfb_detail::listHolds(client->xcb(), client->root(),
                                              "_NET_CLIENT_LIST_STACKING", window);
            }));
            break;
        }
        std::optional<WindowRect> previous;
        EXPECT_TRUE(eventually([&] {
            const std::optional<WindowRect> current = desktop->windowRect(window);
            const bool still = current && current == previous;
            previous = current;
            return still;
        }));
    }

    // A window manager does what it is asked in order, on its own time, and
    // raising a window already on top shows nothing: once it has taken a
    // window mapped after the asking, it has done all that was asked before.
    // The probe stands in a corner, clear of the test's windows, and goes again.
    void windowManagerCaughtUp() {
        if (windowManager() == WindowManager::None)
            return;
        const xcb_window_t probe = client->createWindow(1200, 950, 20, 20);
        client->map(probe);
        settle(probe);
        xcb_destroy_window(client->xcb(), probe);
        client->sync();
    }

    // Our windows as the walk lists them, topmost first, once all of them are listed.
    QList<TopLevelWindow> walkOf(const std::vector<xcb_window_t>& ours) {
        QList<TopLevelWindow> found;
        eventually([&] {
            found.clear();
            for (const TopLevelWindow& window : desktop->topLevelWindows()) {
                if (std::find(ours.begin(), ours.end(), window.id) != ours.end())
                    found << window;
            }
            return found.size() == static_cast<qsizetype>(ours.size());
        });
        return found;
    }

    std::vector<WindowId> idsOf(const QList<TopLevelWindow>& windows) {
        std::vector<WindowId> ids;
        for (const TopLevelWindow& window : windows)
            ids.push_back(window.id);
        return ids;
    }

    // Activates the window by its title and waits until it is the first of ours.
    bool bringToFront(xcb_window_t window, const QString& title,
                      const std::vector<xcb_window_t>& ours) {
        return desktop->activateWindowByTitle(title) &&
               eventually([&] { return idsOf(walkOf(ours)).front() == window; });
    }

    bool hasAbove(xcb_window_t window) {
        const std::vector<uint32_t> states = client->cardinals(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), client->atom("_NET_WM_STATE_ABOVE")) !=
               states.end();
    }

    XvfbServer server;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<X11DesktopWindows> desktop;
};

class X11Desktop : public X11DesktopBase, public testing::WithParamInterface<WindowManager> {
protected:
    WindowManager windowManager() const override { return GetParam(); }
};

class X11DesktopWithoutWindowManager : public X11DesktopBase {
protected:
    WindowManager windowManager() const override { return WindowManager::None; }
};

class X11DesktopWithOpenbox : public X11DesktopBase {
protected:
    WindowManager windowManager() const override { return WindowManager::Openbox; }
};

class X11DesktopOnTwm : public X11DesktopBase {
protected:
    WindowManager windowManager() const override { return WindowManager::Twm; }
};
