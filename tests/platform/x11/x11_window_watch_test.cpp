// Walks keep what they learnt of each window from one to the next; whatever
// another program changes in between must show in the very next walk.

#include "fakes/row_names.h"
#include "x11_desktop_fixture.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The test's windows: "WinCIM" with WM_NAME only, "Editor ☺" with both titles
// ("Editor" in WM_NAME), and a third one that a change may bring.
struct TestWindows {
    xcb_window_t plain = XCB_WINDOW_NONE;
    xcb_window_t both = XCB_WINDOW_NONE;
    xcb_window_t third = XCB_WINDOW_NONE;
    xcb_window_t check = XCB_WINDOW_NONE; // hidden, naming itself as a window manager's does
    // An untitled frame as a reparenting window manager makes one, holding
    // an empty container: a client taken into it tells the root nothing.
    xcb_window_t frame = XCB_WINDOW_NONE;
    xcb_window_t container = XCB_WINDOW_NONE;
};

struct Seen {
    QString title;
    WindowId owner = noWindow;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << '"' << seen.title.toStdString() << "\" owned by " << seen.owner;
}

// What a change has at hand: the other program's connection, its windows, and
// a way to show a new window once the window manager has taken it.
struct ChangeContext {
    X11TestClient& client;
    TestWindows& windows;
    std::function<xcb_window_t(const QString&)> showWindow;
    std::function<void()> endWindowManager;
    WindowManager windowManager = WindowManager::None;
    bool announced = false; // a window manager names itself on the root
    std::function<void(xcb_window_t)> activateByPager = nullptr;
};

// A change another program makes after a first walk, and what the next walk
// must see of the test's windows: by window, their titles and owners.
struct ChangeCase {
    std::string name;
    std::function<void(ChangeContext&)> change;
    std::function<QMap<WindowId, Seen>(const TestWindows&)> expected;
};

ROW_PRINTS_ITS_NAME(ChangeCase)

const QString plainTitle = QStringLiteral("WinCIM");
const QString bothTitle = QStringLiteral("Editor ☺");

QMap<WindowId, Seen> unchanged(const TestWindows& windows) {
    return {{windows.plain, Seen{plainTitle}}, {windows.both, Seen{bothTitle}}};
}

// Both windows as made, but the one with both titles seen as given.
std::function<QMap<WindowId, Seen>(const TestWindows&)> bothSeenAs(const QString& title,
                                                                   bool ownedByPlain = false) {
    return [=](const TestWindows& windows) {
        return QMap<WindowId, Seen>{
            {windows.plain, Seen{plainTitle}},
            {windows.both, Seen{title, ownedByPlain ? windows.plain : noWindow}}};
    };
}

const ChangeCase changeCases[] = {
    {"NetWmNameRetitled",
     [](ChangeContext& at) { at.client.setUtf8Name(at.windows.both, QStringLiteral("Editor +")); },
     bothSeenAs(QStringLiteral("Editor +"))},
    {"WmNameRetitledWhereItIsTheOnlyTitle",
     [](ChangeContext& at) {
         at.client.setLatin1Name(at.windows.plain, QStringLiteral("WinCIM +"));
     },
     [](const TestWindows& windows) {
         return QMap<WindowId, Seen>{{windows.plain, Seen{QStringLiteral("WinCIM +")}},
                                     {windows.both, Seen{bothTitle}}};
     }},
    {"NetWmNameDeletedLeavesWmName",
     [](ChangeContext& at) {
         xcb_delete_property(at.client.xcb(), at.windows.both, at.client.atom("_NET_WM_NAME"));
         at.client.sync();
     },
     bothSeenAs(QStringLiteral("Editor"))},
    {"OwnerSet",
     [](ChangeContext& at) { at.client.setTransientFor(at.windows.both, at.windows.plain); },
     bothSeenAs(bothTitle, true)},
    {"Destroyed",
     [](ChangeContext& at) {
         xcb_destroy_window(at.client.xcb(), at.windows.both);
         at.client.sync();
     },
     [](const TestWindows& windows) {
         return QMap<WindowId, Seen>{{windows.plain, Seen{plainTitle}}};
     }},
    {"AnotherWindowShown",
     [](ChangeContext& at) { at.windows.third = at.showWindow(QStringLiteral("CompuServe")); },
     [](const TestWindows& windows) {
         QMap<WindowId, Seen> seen = unchanged(windows);
         seen[windows.third] = Seen{QStringLiteral("CompuServe")};
         return seen;
     }},
    // Its lists stay on the root, but they no longer tell of new windows.
    {"WindowManagerEndedThenAWindowShown",
     [](ChangeContext& at) {
         at.endWindowManager();
         EXPECT_TRUE(
             eventually([&] { return at.client.parent(at.windows.both) == at.client.root(); }));
         at.windows.third = at.client.createWindow(500, 300, 100, 80);
         at.client.setLatin1Name(at.windows.third, QStringLiteral("CompuServe"));
         at.client.map(at.windows.third);
     },
     [](const TestWindows& windows) {
         QMap<WindowId, Seen> seen = unchanged(windows);
         seen[windows.third] = Seen{QStringLiteral("CompuServe")};
         return seen;
     }},
    {"WithdrawnByItsProgram",
     [](ChangeContext& at) {
         xcb_unmap_window(at.client.xcb(), at.windows.both);
         at.client.sync();
         // A window manager lets go of a withdrawn window on its own time.
         EXPECT_TRUE(
             eventually([&] { return at.client.parent(at.windows.both) == at.client.root(); }));
     },
     unchanged},
};

class X11WindowWatch : public X11DesktopBase,
                       public testing::WithParamInterface<std::tuple<ChangeCase, WindowManager>> {
protected:
    WindowManager windowManager() const override { return std::get<1>(GetParam()); }

    TestWindows made() {
        TestWindows windows;
        windows.plain = mappedWindow(plainTitle);
        windows.both = client->createWindow(300, 60, 200, 120);
        client->setUtf8Name(windows.both, bothTitle);
        client->setLatin1Name(windows.both, QStringLiteral("Editor"));
        client->map(windows.both);
        settle(windows.both);
        return windows;
    }

    // Our windows in one walk; a window listed without a title has gone.
    QMap<WindowId, Seen> seenOf(const TestWindows& windows) {
        QMap<WindowId, Seen> seen;
        for (const TopLevelWindow& window : desktop->topLevelWindows()) {
            const bool ours = window.id == windows.plain || window.id == windows.both ||
                              (windows.third != XCB_WINDOW_NONE && window.id == windows.third);
            if (ours && !window.title.isEmpty())
                seen[window.id] = Seen{window.title, window.owner};
        }
        return seen;
    }

    void changeAndWalk(bool pausedBeforeTheChange) {
        const ChangeCase& row = std::get<0>(GetParam());
        if (windowManager() == WindowManager::Sway &&
            row.name == "WindowManagerEndedThenAWindowShown")
            GTEST_SKIP() << "XWayland ends with sway";
        TestWindows windows = made();
        ASSERT_TRUE(eventually([&] { return seenOf(windows) == unchanged(windows); }));
        if (pausedBeforeTheChange)
            desktop->stopWatching();
        ChangeContext context{*client, windows,
                              [this](const QString& title) { return mappedWindow(title); },
                              [this] { server.stopWindowManager(); }};
        row.change(context);
        // No waiting here: what changed before this walk began is seen by it.
        EXPECT_EQ(seenOf(windows), row.expected(windows));
    }
};

TEST_P(X11WindowWatch, TheNextWalkSeesWhatChangedSinceTheLast) {
    changeAndWalk(false);
}

// Ended while the walks pause, the watching starts again with the next walk.
TEST_P(X11WindowWatch, TheWalkAfterAPauseSeesWhatChangedDuringIt) {
    changeAndWalk(true);
}

std::string nameOf(const testing::TestParamInfo<std::tuple<ChangeCase, WindowManager>>& row) {
    return std::get<0>(row.param).name + "_" + windowManagerName(std::get<1>(row.param));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, X11WindowWatch,
    testing::Combine(testing::ValuesIn(changeCases),
                     testing::Values(WindowManager::None, WindowManager::Openbox,
                                     WindowManager::Dwm, WindowManager::Twm, WindowManager::Mutter,
                                     WindowManager::Kwin, WindowManager::Xfwm4,
                                     WindowManager::Sway)),
    nameOf);

// A change made after a walk over an unchanged desktop asked nothing, and
// what the next walk must see: the test's windows as above, and which of them
// is topmost where the change is a restack.
struct QuietChangeCase {
    std::string name;
    std::function<void(ChangeContext&)> change;
    std::function<QMap<WindowId, Seen>(const TestWindows&)> expected;
    std::function<WindowId(const TestWindows&)> topmost;
    // Where a window manager lists its windows, the walk does not look into
    // frames: the change shows only where none does.
    bool seenWithoutListsOnly = false;
};

ROW_PRINTS_ITS_NAME(QuietChangeCase)

bool keepsStackingList(WindowManager windowManager) {
    return windowManager == WindowManager::Openbox;
}

xcb_window_t topLevelAncestor(X11TestClient& client, xcb_window_t window) {
    for (xcb_window_t parent = client.parent(window);
         parent != client.root() && parent != XCB_WINDOW_NONE; parent = client.parent(window))
        window = parent;
    return window;
}

// Whether the window is above the other, as the server or the window
// manager's list has it.
bool stackedAbove(X11TestClient& client, WindowManager windowManager, xcb_window_t window,
                  xcb_window_t other) {
    if (keepsStackingList(windowManager)) {
        const std::vector<xcb_window_t> bottomFirst =
            xvfb_detail::rootWindowList(client.xcb(), client.root(), "_NET_CLIENT_LIST_STACKING");
        const auto at = [&](xcb_window_t w) {
            return std::find(bottomFirst.begin(), bottomFirst.end(), w) - bottomFirst.begin();
        };
        return at(window) > at(other);
    }
    const std::vector<xcb_window_t> topmostFirst = client.rootChildrenTopmostFirst();
    const auto at = [&](xcb_window_t w) {
        return std::find(topmostFirst.begin(), topmostFirst.end(), topLevelAncestor(client, w)) -
               topmostFirst.begin();
    };
    return at(window) < at(other);
}

xcb_window_t childWindow(X11TestClient& client, xcb_window_t parent) {
    const xcb_window_t window = xcb_generate_id(client.xcb());
    xcb_create_window(client.xcb(), XCB_COPY_FROM_PARENT, window, parent, 0, 0, 20, 20, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    client.map(window);
    return window;
}

void setWindowList(X11TestClient& client, xcb_window_t on, const char* name,
                   const std::vector<xcb_window_t>& windows) {
    xcb_change_property(client.xcb(), XCB_PROP_MODE_REPLACE, on, client.atom(name), XCB_ATOM_WINDOW,
                        32, static_cast<uint32_t>(windows.size()), windows.data());
    client.sync();
}

const QuietChangeCase quietChangeCases[] = {
    {"AnotherWindowShown",
     [](ChangeContext& at) { at.windows.third = at.showWindow(QStringLiteral("CompuServe")); },
     [](const TestWindows& windows) {
         QMap<WindowId, Seen> seen = unchanged(windows);
         seen[windows.third] = Seen{QStringLiteral("CompuServe")};
         return seen;
     },
     nullptr},
    {"Destroyed",
     [](ChangeContext& at) {
         xcb_destroy_window(at.client.xcb(), at.windows.both);
         at.client.sync();
     },
     [](const TestWindows& windows) {
         return QMap<WindowId, Seen>{{windows.plain, Seen{plainTitle}}};
     },
     nullptr},
    {"RetitledByItsProgram",
     [](ChangeContext& at) { at.client.setUtf8Name(at.windows.both, QStringLiteral("Editor +")); },
     bothSeenAs(QStringLiteral("Editor +")), nullptr},
    {"LowerOneRaised",
     [](ChangeContext& at) {
         if (keepsStackingList(at.windowManager)) {
             at.activateByPager(at.windows.plain);
         } else {
             const uint32_t above = XCB_STACK_MODE_ABOVE;
             xcb_configure_window(at.client.xcb(), at.windows.plain, XCB_CONFIG_WINDOW_STACK_MODE,
                                  &above);
             at.client.sync();
         }
         EXPECT_TRUE(eventually([&] {
             return stackedAbove(at.client, at.windowManager, at.windows.plain, at.windows.both);
         }));
     },
     unchanged, [](const TestWindows& windows) { return windows.plain; }},
    // As a window manager that starts lists what it manages; where none ran,
    // the test's own check window names it.
    {"RootListsRewritten",
     [](ChangeContext& at) {
         if (!at.announced) {
             const xcb_window_t check = at.windows.check;
             setWindowList(at.client, at.client.root(), "_NET_SUPPORTING_WM_CHECK", {check});
         }
         setWindowList(at.client, at.client.root(), "_NET_CLIENT_LIST", {at.windows.plain});
         setWindowList(at.client, at.client.root(), "_NET_CLIENT_LIST_STACKING",
                       {at.windows.plain});
     },
     [](const TestWindows& windows) {
         return QMap<WindowId, Seen>{{windows.plain, Seen{plainTitle}}};
     },
     nullptr},
    {"ClientTakenIntoAFrame",
     [](ChangeContext& at) {
         at.windows.third = childWindow(at.client, at.windows.container);
         at.client.setProperty(at.windows.third, at.client.atom("WM_STATE"),
                               at.client.atom("WM_STATE"), QByteArray(8, '\0'));
         at.client.setLatin1Name(at.windows.third, QStringLiteral("CompuServe"));
     },
     [](const TestWindows& windows) {
         QMap<WindowId, Seen> seen = unchanged(windows);
         seen[windows.third] = Seen{QStringLiteral("CompuServe")};
         return seen;
     },
     nullptr, true},
};

class X11QuietWalk
    : public X11DesktopBase,
      public testing::WithParamInterface<std::tuple<QuietChangeCase, WindowManager>> {
protected:
    WindowManager windowManager() const override { return std::get<1>(GetParam()); }

    // Our windows with a title in one walk, and the first of them.
    QMap<WindowId, Seen> seenOf(const TestWindows& windows, WindowId* topmost = nullptr) {
        QMap<WindowId, Seen> seen;
        for (const TopLevelWindow& window : desktop->topLevelWindows()) {
            const bool ours = window.id == windows.plain || window.id == windows.both ||
                              (windows.third != XCB_WINDOW_NONE && window.id == windows.third);
            if (!ours || window.title.isEmpty())
                continue;
            if (topmost && seen.isEmpty())
                *topmost = window.id;
            seen[window.id] = Seen{window.title, window.owner};
        }
        return seen;
    }

    // A walk that gives what the last one gave without a byte to or from the server.
    bool quietWalk(const TestWindows& windows) {
        const X11Connection::Traffic before = desktop->traffic();
        const bool same = seenOf(windows) == unchanged(windows);
        return same && desktop->traffic() == before;
    }
};

TEST_P(X11QuietWalk, AWalkOverAnUnchangedDesktopAsksNothingAndTheNextSeesTheChange) {
    const QuietChangeCase& row = std::get<0>(GetParam());
    if (row.seenWithoutListsOnly && withWindowManager())
        GTEST_SKIP() << "the window manager lists its windows";
    TestWindows windows;
    windows.plain = mappedWindow(plainTitle);
    windows.both = client->createWindow(300, 60, 200, 120);
    client->setUtf8Name(windows.both, bothTitle);
    client->setLatin1Name(windows.both, QStringLiteral("Editor"));
    client->map(windows.both);
    settle(windows.both);
    windows.check = client->createWindow(0, 0, 1, 1);
    setWindowList(*client, windows.check, "_NET_SUPPORTING_WM_CHECK", {windows.check});
    // Override-redirect, so that no window manager takes it as a client.
    windows.frame = client->createWindow(600, 400, 40, 40, true);
    client->map(windows.frame);
    windows.container = childWindow(*client, windows.frame);
    // The window manager may still be busy with the new windows for a while.
    ASSERT_TRUE(eventually([&] { return quietWalk(windows); }));
    ASSERT_TRUE(quietWalk(windows));

    ChangeContext context{*client, windows,
                          [this](const QString& title) { return mappedWindow(title); },
                          [this] { server.stopWindowManager(); }};
    context.windowManager = windowManager();
    context.announced =
        windowManager() == WindowManager::Openbox || windowManager() == WindowManager::Dwm;
    context.activateByPager = [this](xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = client->atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // from a pager
        xcb_send_event(client->xcb(), 0, client->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        client->sync();
    };
    row.change(context);
    WindowId topmost = noWindow;
    EXPECT_EQ(seenOf(windows, &topmost), row.expected(windows));
    if (row.topmost) {
        EXPECT_EQ(topmost, row.topmost(windows));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, X11QuietWalk,
                         testing::Combine(testing::ValuesIn(quietChangeCases),
                                          testing::Values(WindowManager::None,
                                                          WindowManager::Openbox,
                                                          WindowManager::Twm)),
                         [](const testing::TestParamInfo<X11QuietWalk::ParamType>& row) {
                             return std::get<0>(row.param).name + "_" +
                                    windowManagerName(std::get<1>(row.param));
                         });

// Our own title, with whatever the window manager does in answer to it
// (openbox names the window anew in _NET_WM_VISIBLE_NAME), changes nothing
// that the walk would not give as written: the next walk asks nothing.
class X11QuietWalkAfterMarking : public X11Desktop {};

TEST_P(X11QuietWalkAfterMarking, TheWalkAfterOurOwnTitleAsksNothing) {
    TestWindows windows;
    windows.plain = mappedWindow(plainTitle);
    const QString marked = QStringLiteral("WinCIM: 1,23 EUR");
    const auto walkOfPlain = [&] {
        const X11Connection::Traffic before = desktop->traffic();
        QString title;
        for (const TopLevelWindow& window : desktop->topLevelWindows())
            if (window.id == windows.plain)
                title = window.title;
        // The echoes are read, as they arrived; nothing is asked.
        return std::pair(title, desktop->traffic().sent == before.sent);
    };
    ASSERT_TRUE(eventually([&] { return walkOfPlain() == std::pair(plainTitle, true); }));

    desktop->setWindowTitles({TitleChange{windows.plain, marked}});
    // Once another client sees it, the echo and any answer have been sent to us.
    ASSERT_TRUE(eventually([&] {
        const bool written =
            client->property(windows.plain, XCB_ATOM_WM_NAME).second == marked.toLatin1();
        const bool answered =
            !withWindowManager() ||
            client->property(windows.plain, client->atom("_NET_WM_VISIBLE_NAME")).second ==
                marked.toUtf8();
        return written && answered;
    }));
    EXPECT_EQ(walkOfPlain(), std::pair(marked, true));
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11QuietWalkAfterMarking,
                         testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const testing::TestParamInfo<WindowManager>& row) {
                             return std::string(windowManagerName(row.param));
                         });

uint32_t allEventMasks(X11TestClient& client, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        client.xcb(), xcb_get_window_attributes(client.xcb(), window), nullptr);
    const uint32_t masks = reply ? reply->all_event_masks : 0;
    free(reply);
    return masks;
}

// Nobody else selects events here, so the server's sum of every client's
// selection is ours: while the walks pause, nothing is sent to us.
TEST_F(X11DesktopWithoutWindowManager, StoppingTheWatchEndsEverySelection) {
    const xcb_window_t window = mappedWindow(QStringLiteral("WinCIM"));
    ASSERT_EQ(allEventMasks(*client, window), 0u);
    ASSERT_FALSE(desktop->topLevelWindows().isEmpty());
    EXPECT_NE(allEventMasks(*client, window) & XCB_EVENT_MASK_PROPERTY_CHANGE, 0u);
    EXPECT_NE(allEventMasks(*client, client->root()) & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, 0u);

    desktop->stopWatching();
    EXPECT_EQ(allEventMasks(*client, window), 0u);
    EXPECT_EQ(allEventMasks(*client, client->root()), 0u);
}

} // namespace
