#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <xcb/xcb_icccm.h>

// The windows of the special frame on a tiling window manager: their size
// hints fix their size, so sway floats them at that size, while the main
// window, of the ordinary resizable frame, is tiled.

namespace {

// sway's tree: which X11 windows float.
std::map<xcb_window_t, bool> floatingByWindow(const std::string& socket) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), QString::fromStdString(socket),
                                              QStringLiteral("-t"), QStringLiteral("get_tree")});
    std::map<xcb_window_t, bool> found;
    if (!swaymsg.waitForFinished(5000))
        return found;
    std::function<void(const QJsonObject&, bool)> visit = [&](const QJsonObject& node,
                                                              bool floating) {
        if (const qint64 window = node.value(QStringLiteral("window")).toInteger(); window > 0)
            found[xcb_window_t(window)] = floating;
        for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray())
            visit(child.toObject(), floating);
        for (const QJsonValue& child : node.value(QStringLiteral("floating_nodes")).toArray())
            visit(child.toObject(), true);
    };
    visit(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), false);
    return found;
}

TEST(TilingWindowManager, SwayFloatsTheWindowsOfFixedSizeAndTilesTheMainWindow) {
    XvfbServer server;
    if (const std::string problem = server.prepare(WindowManager::Sway); !problem.empty())
        GTEST_SKIP() << problem;
    X11TestClient client(server.display());
    ASSERT_TRUE(client.isOpen());
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    probe.setProcessEnvironment(env);
    probe.setProgram(QStringLiteral(TARVIO_FRAME_PROBE));
    probe.start();
    ASSERT_TRUE(probe.waitForStarted());

    std::map<QString, xcb_window_t> windows;
    ASSERT_TRUE(eventually(
        [&] {
            windows.clear();
            for (const uint32_t window : client.cardinals(client.root(), "_NET_CLIENT_LIST"))
                windows[QString::fromUtf8(
                    client.property(window, client.atom("_NET_WM_NAME")).second)] = window;
            return windows.size() == 4;
        },
        std::chrono::seconds(20)))
        << "the probe's windows did not all come up";
    std::map<xcb_window_t, bool> floating;
    ASSERT_TRUE(eventually([&] {
        floating = floatingByWindow(server.swaySocket());
        return floating.size() >= 4;
    }));

    for (const char* caption : {"Information", "Explain Costs", "Help"}) {
        SCOPED_TRACE(caption);
        const xcb_window_t window = windows.at(QString::fromLatin1(caption));
        xcb_size_hints_t hints{};
        ASSERT_TRUE(xcb_icccm_get_wm_normal_hints_reply(
            client.xcb(), xcb_icccm_get_wm_normal_hints(client.xcb(), window), &hints, nullptr));
        EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE);
        EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE);
        EXPECT_EQ(hints.min_width, hints.max_width);
        EXPECT_EQ(hints.min_height, hints.max_height);
        EXPECT_TRUE(floating[window]) << "floats";
    }
    EXPECT_FALSE(floating[windows.at(QStringLiteral("Tarvio"))]) << "the main window is tiled";
    probe.closeWriteChannel();
    if (!probe.waitForFinished(5000))
        probe.kill();
}

} // namespace
