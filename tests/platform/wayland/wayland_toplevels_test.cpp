/*
 * Runs a real sway on a virtual X server and watches its window list through WaylandToplevels
 * while a native terminal and an XWayland window appear and the terminal closes again. Changes
 * arrive with a delay, so they are awaited with eventually instead of being checked at once. Where
 * foot or the server setup is not to be had, the test is skipped.
 */
#include "platform/wayland/wayland_toplevels.h"
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

// sway's list of its windows: a native Wayland terminal with a client's title
// comes and goes, and an XWayland window is listed by its title too.

namespace {

// Fetches the list anew at each call, so it can be polled until a title comes or goes.
bool lists(WaylandToplevels& toplevels, const QString& title) {
    const std::vector<WaylandToplevels::Toplevel> listed = toplevels.toplevels();
    return std::any_of(listed.begin(), listed.end(),
                       [&](const WaylandToplevels::Toplevel& t) { return t.title == title; });
}

TEST(WaylandToplevels, ListsTheCompositorsWindowsByTitleAsTheyComeAndGo) {
    if (QStandardPaths::findExecutable(QStringLiteral("foot")).isEmpty())
        GTEST_SKIP() << "a native Wayland window needs foot";
    // Declared before the objects that connect to it, so it is destroyed after them.
    XvfbServer server;
    if (const std::string problem = server.prepare(WindowManager::Sway); !problem.empty())
        GTEST_SKIP() << problem;
    // QCoreApplication keeps references to argc and argv, so these locals are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    WaylandToplevels toplevels(QByteArray::fromStdString(server.waylandSocket()));
    ASSERT_TRUE(toplevels.isListing()) << "sway offers the foreign-toplevel protocol";
    // Makes sure the title is absent at first, so finding it later is due to the terminal.
    EXPECT_FALSE(lists(toplevels, QStringLiteral("WinCIM +")));

    // The terminal closes when its command ends, so the sleep of 60 seconds has to outlast the
    // checks up to stopBeside.
    const pid_t terminal = server.startBeside({"foot", "-T", "WinCIM +", "sleep", "60"});
    EXPECT_TRUE(eventually([&] { return lists(toplevels, QStringLiteral("WinCIM +")); },
                           std::chrono::seconds(10)));
    // Kept from before the second window opens, to see that a longer list does not renumber the
    // terminal.
    std::vector<WaylandToplevels::Toplevel> before = toplevels.toplevels();

    X11TestClient client(server.display());
    const xcb_window_t x11Window = client.createWindow(10, 10, 200, 100);
    client.setLatin1Name(x11Window, QStringLiteral("Through XWayland"));
    client.map(x11Window);
    EXPECT_TRUE(eventually([&] { return lists(toplevels, QStringLiteral("Through XWayland")); }));
    // Gives 0 when the title is not in the list.
    const auto serialOf = [](const std::vector<WaylandToplevels::Toplevel>& listed) {
        for (const WaylandToplevels::Toplevel& t : listed)
            if (t.title == QStringLiteral("WinCIM +"))
                return t.serial;
        return quint32(0);
    };
    EXPECT_EQ(serialOf(toplevels.toplevels()), serialOf(before)) << "a window keeps its serial";

    server.stopBeside(terminal);
    EXPECT_TRUE(eventually([&] { return !lists(toplevels, QStringLiteral("WinCIM +")); }));
}

TEST(WaylandToplevels, NoCompositorListsNothing) {
    // A failed connection leaves a usable object: isListing tells of it, and the list is just
    // empty.
    WaylandToplevels toplevels(QByteArrayLiteral("/nonexistent/wayland-socket"));
    EXPECT_FALSE(toplevels.isListing());
    EXPECT_TRUE(toplevels.toplevels().empty());
}

} // namespace
