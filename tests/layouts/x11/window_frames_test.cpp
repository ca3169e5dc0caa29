/*
 * Runs the frame probe under openbox and reads from X properties what the window manager made of
 * its windows. SetUp starts the server and then the probe, and waits until four windows are listed
 * and framed, so the tests can look them up by caption. One test compares hints, frame widths and
 * allowed actions; the other sends the probe a line and follows the window's state. TearDown
 * closes the probe's input, which ends it.
 */
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

// The windows of the special frame under openbox, as the window manager
// reports them: a title bar and a border, moving only, and not the program's
// icon. Openbox keeps a close, a minimize and a full-screen command for every
// normal window with a title bar, whatever the hints say; a minimized window
// comes back when shown again.

namespace {

struct Probe : testing::Test {
    void SetUp() override {
        const std::string problem = server.prepare(WindowManager::Openbox);
        ASSERT_TRUE(problem.empty()) << problem;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        probe.setProcessEnvironment(env);
        probe.setProgram(QStringLiteral(TARVIO_FRAME_PROBE));
        // Passes the probe's output through to the test's own, so its messages appear in the log.
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start();
        ASSERT_TRUE(probe.waitForStarted());
        ASSERT_TRUE(client.isOpen());
        ASSERT_TRUE(eventually([&] { return findWindows(); }, std::chrono::seconds(20)))
            << "the probe's windows did not all come up framed";
    }
    void TearDown() override {
        probe.closeWriteChannel();
        if (!probe.waitForFinished(5000))
            probe.kill();
        // Waits for the process to end after a kill as well, since a QProcess should not be
        // destroyed while its program is running.
        probe.waitForFinished();
    }

    QString title(xcb_window_t window) {
        return QString::fromUtf8(client.property(window, client.atom("_NET_WM_NAME")).second);
    }
    // Every window of the probe, managed and framed by openbox.
    bool findWindows() {
        windows.clear();
        for (const uint32_t window : client.cardinals(client.root(), "_NET_CLIENT_LIST"))
            if (!client.cardinals(window, "_NET_FRAME_EXTENTS").empty())
                windows[title(window)] = window;
        return windows.size() == 4;
    }
    QStringList atomNames(xcb_window_t window, const char* property) {
        QStringList names;
        // The property holds atoms as numbers, and each name takes a request of its own. An atom
        // without a reply is left out.
        for (const uint32_t atom : client.cardinals(window, property)) {
            xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(
                client.xcb(), xcb_get_atom_name(client.xcb(), atom), nullptr);
            // The name in the reply has no terminating zero, so its length must be passed along.
            // The reply itself belongs to the caller and is freed below, where null does no harm.
            if (reply)
                names << QString::fromLatin1(xcb_get_atom_name_name(reply),
                                             xcb_get_atom_name_name_length(reply));
            free(reply);
        }
        return names;
    }

    XvfbServer server;
    // Connects while the fixture is being built, before SetUp runs, so the server must be declared
    // ahead of it.
    X11TestClient client{server.display()};
    QProcess probe;
    std::map<QString, xcb_window_t> windows;
};

TEST_F(Probe, TheSpecialFrameIsATitleBarAndABorderThatOnlyMoves) {
    const std::vector<uint32_t> programIcon =
        client.cardinals(windows.at(QStringLiteral("Tarvio")), "_NET_WM_ICON");
    // The icon property begins with width and height, followed by the pixels, so two values must
    // be there before the first is read.
    ASSERT_GE(programIcon.size(), 2u);
    EXPECT_EQ(programIcon[0], 32u) << "the main window carries the 32 by 32 program icon";
    for (const char* caption : {"Information", "Explain Costs", "Help"}) {
        SCOPED_TRACE(caption);
        const xcb_window_t window = windows.at(QString::fromLatin1(caption));
        // The values are flags, functions, decorations, input mode and status. The flags 3 are
        // functions (1) plus decorations (2), the function 4 is move, and the decorations 10 are
        // border (2) plus title (8).
        EXPECT_EQ(client.cardinals(window, "_MOTIF_WM_HINTS"),
                  (std::vector<uint32_t>{3, 4, 10, 0, 0}))
            << "decorations (border and title) and functions (move) both set";
        // The order is left, right, top, bottom, so the comparison below sets the top against the
        // left border.
        const std::vector<uint32_t> extents = client.cardinals(window, "_NET_FRAME_EXTENTS");
        ASSERT_EQ(extents.size(), 4u);
        EXPECT_GT(extents[2], extents[0]) << "a title bar above the border";
        const QStringList actions = atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")));
        for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_FALSE(actions.contains(QString::fromLatin1(refused))) << refused;
        // Openbox puts its own default icon on a window that has none.
        EXPECT_NE(client.cardinals(window, "_NET_WM_ICON"), programIcon) << "not our icon";
    }
    // The counterpart to the refusals above: openbox does offer maximizing to an ordinary window,
    // so it is the special frame that takes it away.
    const xcb_window_t main = windows.at(QStringLiteral("Tarvio"));
    EXPECT_TRUE(atomNames(main, "_NET_WM_ALLOWED_ACTIONS")
                    .contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")))
        << "the main window keeps the default frame";
}

TEST_F(Probe, AMinimizedWindowShownAgainIsRestoredAndOnTop) {
    const xcb_window_t explain = windows.at(QStringLiteral("Explain Costs"));
    const auto hidden = [&] {
        return atomNames(explain, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    };
    probe.write("again\n");
    ASSERT_TRUE(probe.waitForBytesWritten(5000));
    // The probe keeps the window minimized for about half a second, and polling has to catch that.
    // Waiting only for "not hidden" would pass at once, before the line had any effect.
    ASSERT_TRUE(eventually(hidden)) << "it was not minimized";
    ASSERT_TRUE(eventually([&] { return !hidden(); })) << "it did not come back";
    EXPECT_TRUE(eventually([&] {
        const std::vector<uint32_t> stacking =
            client.cardinals(client.root(), "_NET_CLIENT_LIST_STACKING");
        // The stacking list runs from bottom to top, so the last entry is the topmost window. The
        // probe shows the main window just before this one, so the place on top has to be won
        // back.
        return !stacking.empty() && stacking.back() == explain;
    })) << "it is not on top";
}

} // namespace
