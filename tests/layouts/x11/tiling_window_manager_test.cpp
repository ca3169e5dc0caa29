/*
 * Runs the frame probe under sway and asks sway which of the probe's windows float. The fixture's
 * start() prepares the server, connects a client of the test's own, launches the probe and polls
 * until its four windows are listed and appear in sway's tree. It leaves two maps, from caption to
 * window and from window to floating, which the tests read. Where sway cannot be prepared, the
 * tests are skipped.
 */
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <xcb/xcb_icccm.h>

// The program's windows on a tiling window manager: the windows of the
// special frame fix their size in their size hints, so sway floats them,
// while the main window, of the ordinary resizable frame, is tiled unless
// the user's one-line rule floats it.

namespace {

// sway's tree: which X11 windows float.
std::map<xcb_window_t, bool> floatingByWindow(const std::string& socket) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), QString::fromStdString(socket),
                                              QStringLiteral("-t"), QStringLiteral("get_tree")});
    std::map<xcb_window_t, bool> found;
    // An empty map means that swaymsg did not start or finish in time. The caller polls, so it
    // simply asks again.
    if (!swaymsg.waitForFinished(5000))
        return found;
    std::function<void(const QJsonObject&, bool)> visit = [&](const QJsonObject& node,
                                                              bool floating) {
        // Nodes that are no X11 windows carry no number here; toInteger() then gives 0 and they
        // are passed over.
        if (const qint64 window = node.value(QStringLiteral("window")).toInteger(); window > 0)
            found[xcb_window_t(window)] = floating;
        // Ordinary children inherit the flag, so a window within a floating container counts as
        // floating too.
        for (const QJsonValue& child : node.value(QStringLiteral("nodes")).toArray())
            visit(child.toObject(), floating);
        // Sway lists floating children apart from the tiled ones, and whatever hangs below them
        // floats.
        for (const QJsonValue& child : node.value(QStringLiteral("floating_nodes")).toArray())
            visit(child.toObject(), true);
    };
    visit(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object(), false);
    return found;
}

// The frame probe's four windows on sway, with the configuration line given.
class SwayProbe : public testing::Test {
protected:
    // A skip or a failed assertion in here only ends this function. Callers therefore check for a
    // fatal failure and for IsSkipped() before they touch the maps.
    void start(const std::string& configuration = {}) {
        if (!configuration.empty())
            server.addSwayConfiguration(configuration);
        if (const std::string problem = server.prepare(WindowManager::Sway); !problem.empty())
            GTEST_SKIP() << problem;
        client = std::make_unique<X11TestClient>(server.display());
        ASSERT_TRUE(client->isOpen());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this the probe would open its windows on the display that the tests were started
        // from.
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        probe.setProcessEnvironment(env);
        probe.setProgram(QStringLiteral(TARVIO_FRAME_PROBE));
        probe.start();
        ASSERT_TRUE(probe.waitForStarted());
        ASSERT_TRUE(eventually(
            [&] {
                // Each poll starts afresh. Windows with equal titles fall on one key, so four
                // entries mean four different captions.
                windows.clear();
                for (const uint32_t window : client->cardinals(client->root(), "_NET_CLIENT_LIST"))
                    windows[QString::fromUtf8(
                        client->property(window, client->atom("_NET_WM_NAME")).second)] = window;
                return windows.size() == 4;
            },
            std::chrono::seconds(20)))
            << "the probe's windows did not all come up";
        ASSERT_TRUE(eventually([&] {
            floating = floatingByWindow(server.swaySocket());
            return floating.size() >= 4;
        }));
    }
    void TearDown() override {
        // The probe quits when its input ends; it is killed only if it is still running five
        // seconds later.
        probe.closeWriteChannel();
        if (probe.state() != QProcess::NotRunning && !probe.waitForFinished(5000))
            probe.kill();
    }
    // An unknown caption makes at() throw, while a window that is not in sway's tree counts as
    // tiled.
    bool floats(const char* caption) { return floating[windows.at(QString::fromLatin1(caption))]; }

    // Members are destroyed in reverse order, so the probe and the client go before the server
    // they are connected to.
    XvfbServer server;
    std::unique_ptr<X11TestClient> client;
    QProcess probe;
    std::map<QString, xcb_window_t> windows;
    std::map<xcb_window_t, bool> floating;
};

TEST_F(SwayProbe, FloatsTheWindowsOfFixedSizeAndTilesTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    for (const char* caption : {"Information", "Explain Costs", "Help"}) {
        SCOPED_TRACE(caption);
        const xcb_window_t window = windows.at(QString::fromLatin1(caption));
        xcb_size_hints_t hints{};
        ASSERT_TRUE(xcb_icccm_get_wm_normal_hints_reply(
            client->xcb(), xcb_icccm_get_wm_normal_hints(client->xcb(), window), &hints, nullptr));
        // A fixed size is a minimum equal to the maximum. The flags are checked as well, because
        // fields that were never set are both zero and would also be equal.
        EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE);
        EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE);
        EXPECT_EQ(hints.min_width, hints.max_width);
        EXPECT_EQ(hints.min_height, hints.max_height);
        EXPECT_TRUE(floats(caption));
    }
    EXPECT_FALSE(floats("Tarvio")) << "the main window is tiled";
}

// The rule that the README gives.
TEST_F(SwayProbe, TheReadmesRuleFloatsTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(start("for_window [class=\"tarvio\"] floating enable"));
    if (IsSkipped())
        return;
    EXPECT_TRUE(floats("Tarvio"));
}

} // namespace
