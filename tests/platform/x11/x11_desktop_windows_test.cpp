/*
 * These tests drive X11DesktopWindows through one connection and set up and check the windows
 * through the test client's other one, so what they see is what other programs would see. The
 * fixture supplies a fresh server, and each suite picks the window managers it runs under. Window
 * managers and the server act on their own time: a change is made, the client syncs where the
 * order matters, and the result is awaited with eventually(). Where nothing may change,
 * eventually() is expected to fail for its whole time limit. The title tests go down to the
 * property types and bytes.
 */
#include "fakes/row_names.h"
#include "x11_desktop_fixture.h"

#include <QCoreApplication>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// The windows are mapped from the bottom up, each overlapping the one before, so the order of the
// walk can be compared with the order of mapping.
TEST_P(X11Desktop, WalksWindowsTopmostFirstWithOwnersAndTitlesOfEveryEncoding) {
    const xcb_window_t plain = mappedWindow(QStringLiteral("WinCIM"));

    const xcb_window_t utf8Only = client->createWindow(80, 90, 200, 120);
    client->setUtf8Name(utf8Only, QStringLiteral("CompuServe – Ünïcødé ☺"));
    client->map(utf8Only);
    settle(utf8Only);

    // The literal below is split after \xdf and after \xf3 because a hex escape swallows all hex
    // digits that follow: the "e" and the "d" would otherwise become part of the number. The bytes
    // decode to "Grüße łód€".
    const xcb_window_t compound = client->createWindow(110, 120, 200, 120);
    // Latin-1 in the default right half, Latin-2 after its designation, then UTF-8.
    client->setProperty(compound, XCB_ATOM_WM_NAME, client->atom("COMPOUND_TEXT"),
                        QByteArray("Gr\xfc\xdf"
                                   "e \x1b-B\xb3\xf3"
                                   "d\x1b%G\xe2\x82\xac\x1b%@"));
    client->map(compound);
    settle(compound);

    const xcb_window_t dialog = client->createWindow(140, 150, 100, 80);
    client->setLatin1Name(dialog, QStringLiteral("Verbinden"));
    client->setTransientFor(dialog, plain);
    client->map(dialog);
    settle(dialog);

    const QList<TopLevelWindow> walk = walkOf({plain, utf8Only, compound, dialog});
    // Openbox keeps a transient directly above the window it belongs to.
    const std::vector<WindowId> expected =
        withWindowManager() ? std::vector<WindowId>{compound, utf8Only, dialog, plain}
                            : std::vector<WindowId>{dialog, compound, utf8Only, plain};
    EXPECT_EQ(idsOf(walk), expected);
    // Looked up by id because the order differs between the two setups and has been checked
    // already.
    QMap<WindowId, TopLevelWindow> byId;
    for (const TopLevelWindow& window : walk)
        byId[window.id] = window;
    EXPECT_EQ(byId[dialog].owner, plain);
    EXPECT_EQ(byId[dialog].title, QStringLiteral("Verbinden"));
    EXPECT_EQ(byId[compound].title, QStringLiteral("Grüße łód€"));
    EXPECT_EQ(byId[compound].owner, noWindow);
    EXPECT_EQ(byId[utf8Only].title, QStringLiteral("CompuServe – Ünïcødé ☺"));
    EXPECT_EQ(byId[plain].title, QStringLiteral("WinCIM"));
    EXPECT_EQ(byId[plain].owner, noWindow);
    // Reading one window by itself has to decode the compound text just as the walk does.
    EXPECT_EQ(desktop->windowTitle(compound), QStringLiteral("Grüße łód€"));
}

// A window manager lists only the windows it manages.
TEST_F(X11DesktopWithoutWindowManager, ListsHiddenWindowsButNoOverrideRedirectOnes) {
    // Never mapped, yet a child of the root like any other window.
    const xcb_window_t hidden = client->createWindow(10, 10, 50, 50);
    client->setLatin1Name(hidden, QStringLiteral("Hidden"));
    // The last argument makes this an override-redirect window, the kind that menus and tooltips
    // use to stay out of a window manager's hands.
    const xcb_window_t menu = client->createWindow(10, 10, 50, 50, true);
    client->setLatin1Name(menu, QStringLiteral("Menu"));
    client->map(menu);
    const xcb_window_t shown = mappedWindow(QStringLiteral("Shown"));

    // The whole walk is searched here. walkOf() waits for windows to appear and so could not show
    // that one is absent.
    const std::vector<WindowId> listed = idsOf(desktop->topLevelWindows());
    EXPECT_NE(std::find(listed.begin(), listed.end(), hidden), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), shown), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), menu), listed.end());
}

TEST_P(X11Desktop, AVanishedWindowReadsAsNoTitleAndNoRect) {
    const xcb_window_t window = mappedWindow(QStringLiteral("Short-lived"));
    // The sync makes sure the server has destroyed the window before the desktop asks about it
    // over its own connection, as requests of two connections have no order between them.
    xcb_destroy_window(client->xcb(), window);
    client->sync();
    EXPECT_EQ(desktop->windowTitle(window), QString());
    EXPECT_FALSE(desktop->windowRect(window));
    EXPECT_FALSE(desktop->setWindowTitle(window, QStringLiteral("x")));
    EXPECT_FALSE(desktop->moveWindow(window, WindowRect{0, 0, 10, 10}, true));
    EXPECT_FALSE(desktop->setTopmost(window, true));
    // The connection survives the errors.
    const xcb_window_t next = mappedWindow(QStringLiteral("Next"));
    // An X error for a missing window must not spoil later requests, so the same desktop object
    // has to find a new window.
    EXPECT_EQ(walkOf({next}).value(0).title, QStringLiteral("Next"));
}

TEST_P(X11Desktop, MarkingATitleIsSeenByOtherClientsAndLeavesTheWindowInPlace) {
    const xcb_window_t window = mappedWindow(QStringLiteral("WinCIM"), 300, 200);
    // The window now has _NET_WM_NAME besides WM_NAME, so marking has to write both.
    client->setUtf8Name(window, QStringLiteral("WinCIM"));
    // Waits for the size given at creation, 200 by 120, so that the rectangle taken as the
    // reference is that of the client area.
    ASSERT_TRUE(eventually([&] {
        const std::optional<WindowRect> rect = desktop->windowRect(window);
        return rect && rect->width() == 200 && rect->height() == 120;
    }));
    const WindowRect before = *desktop->windowRect(window);
    ASSERT_EQ(walkOf({window}).value(0).title, QStringLiteral("WinCIM"));

    const QString marked = QStringLiteral("WinCIM  Kosten 12,50 €");
    ASSERT_TRUE(desktop->setWindowTitle(window, marked));
    // Moving the window to the place it already has must change nothing. A mistake about the frame
    // would shift the window by the border or the title bar.
    ASSERT_TRUE(desktop->moveWindow(window, before, true));

    EXPECT_EQ(client->property(window, client->atom("_NET_WM_NAME")),
              std::make_pair(client->atom("UTF8_STRING"), marked.toUtf8()));
    // The euro sign does not exist in Latin-1, so WM_NAME changes its type to UTF8_STRING along
    // with its bytes.
    const auto [legacyType, legacyBytes] = client->property(window, XCB_ATOM_WM_NAME);
    EXPECT_EQ(legacyType, client->atom("UTF8_STRING"));
    EXPECT_EQ(QString::fromUtf8(legacyBytes), marked);
    EXPECT_EQ(walkOf({window}).value(0).title, marked);

    // This text fits Latin-1, so WM_NAME goes back to the type STRING.
    ASSERT_TRUE(desktop->setWindowTitle(window, QStringLiteral("WinCIM  Kosten 12,50 DM")));
    EXPECT_EQ(client->property(window, XCB_ATOM_WM_NAME),
              std::make_pair(xcb_atom_t{XCB_ATOM_STRING}, QByteArray("WinCIM  Kosten 12,50 DM")));
    // A second move to the same place, because a small shift per call would add up. The check
    // after it has to watch for the full 300 ms to show that nothing moves.
    ASSERT_TRUE(desktop->moveWindow(window, before, true));

    // A shift would come from the window manager, which acts on its own time.
    EXPECT_FALSE(eventually([&] { return desktop->windowRect(window) != before; },
                            std::chrono::milliseconds(300)));
}

TEST_P(X11Desktop, TitlesWrittenTogetherReachTheirWindowsAndTheClientsOwnChangeIsSeen) {
    const xcb_window_t latin1 = mappedWindow(QStringLiteral("WinCIM"));
    const xcb_window_t both = mappedWindow(QStringLiteral("CompuServe"), 90, 100);
    client->setUtf8Name(both, QStringLiteral("CompuServe"));
    const xcb_window_t gone = mappedWindow(QStringLiteral("WinCIM gone"), 130, 140);
    ASSERT_EQ(walkOf({latin1, both, gone}).size(), 3);
    // Destroyed after the walk has listed it, so the desktop is asked to write to a window it has
    // seen and that no longer exists.
    xcb_destroy_window(client->xcb(), gone);
    client->sync();

    // The missing window stands between the two others on purpose: its failure must not keep the
    // title after it from being written.
    desktop->setWindowTitles({{latin1, QStringLiteral("WinCIM  Kosten 1,00 DM")},
                              {gone, QStringLiteral("WinCIM gone  Kosten 1,00 DM")},
                              {both, QStringLiteral("CompuServe  Kosten 1,00 €")}});
    // The call gives no result to check, so the properties are read until the titles arrive.
    EXPECT_TRUE(eventually([&] {
        return client->property(latin1, XCB_ATOM_WM_NAME) ==
               std::make_pair(xcb_atom_t{XCB_ATOM_STRING}, QByteArray("WinCIM  Kosten 1,00 DM"));
    }));
    EXPECT_TRUE(eventually([&] {
        return client->property(both, client->atom("_NET_WM_NAME")).second ==
               QStringLiteral("CompuServe  Kosten 1,00 €").toUtf8();
    }));
    // The walk has to give the new titles, not the ones it read before the writing.
    const QList<TopLevelWindow> marked = walkOf({latin1, both});
    ASSERT_EQ(marked.size(), 2);
    for (const TopLevelWindow& window : marked)
        EXPECT_EQ(window.title, window.id == latin1 ? QStringLiteral("WinCIM  Kosten 1,00 DM")
                                                    : QStringLiteral("CompuServe  Kosten 1,00 €"));

    // A title with a character beyond Latin-1 goes into WM_NAME as UTF-8, and
    // the next Latin-1 one back into STRING, as the client itself writes it.
    desktop->setWindowTitles({{latin1, QStringLiteral("WinCIM  Kosten 1,00 €")}});
    EXPECT_TRUE(eventually([&] {
        return client->property(latin1, XCB_ATOM_WM_NAME) ==
               std::make_pair(client->atom("UTF8_STRING"),
                              QStringLiteral("WinCIM  Kosten 1,00 €").toUtf8());
    }));
    EXPECT_EQ(walkOf({latin1}).value(0).title, QStringLiteral("WinCIM  Kosten 1,00 €"));
    desktop->setWindowTitles({{latin1, QStringLiteral("WinCIM  Kosten 2,00 DM")}});
    EXPECT_TRUE(eventually([&] {
        return client->property(latin1, XCB_ATOM_WM_NAME) ==
               std::make_pair(xcb_atom_t{XCB_ATOM_STRING}, QByteArray("WinCIM  Kosten 2,00 DM"));
    }));

    // The client's own change after ours is not taken for ours.
    client->setLatin1Name(latin1, QStringLiteral("WinCIM - Mail"));
    // The walk may know the title written last by the desktop. It must still notice that another
    // program has since replaced it.
    EXPECT_TRUE(eventually(
        [&] { return walkOf({latin1}).value(0).title == QStringLiteral("WinCIM - Mail"); }));
}

TEST_P(X11Desktop, TopmostOnAndOffKeepsTheWindowAndItsGeometry) {
    const xcb_window_t ours = mappedWindow(QStringLiteral("Tarvio"), 400, 300);
    ASSERT_TRUE(eventually([&] { return desktop->windowRect(ours).has_value(); }));
    const WindowRect before = *desktop->windowRect(ours);
    const xcb_window_t other = mappedWindow(QStringLiteral("Other"), 420, 320);
    // The other window is brought to the front first, so that ours being first afterwards can only
    // come from setTopmost().
    ASSERT_TRUE(bringToFront(other, QStringLiteral("Other"), {ours, other}));

    ASSERT_TRUE(desktop->setTopmost(ours, true));
    if (withWindowManager()) {
        // _NET_WM_STATE is kept by the window manager. Without one there is just the stacking
        // order to look at.
        EXPECT_TRUE(eventually([&] { return hasAbove(ours); }));
    }
    EXPECT_TRUE(eventually([&] { return idsOf(walkOf({ours, other})).front() == ours; }));
    // A window mapped later stays below a topmost one where a window manager keeps layers.
    const xcb_window_t later = mappedWindow(QStringLiteral("Later"), 440, 340);
    if (withWindowManager()) {
        // Checked with a window manager only, since it takes one to keep a layer above normal
        // windows when a new one is mapped.
        EXPECT_EQ(idsOf(walkOf({ours, later})).front(), ours);
    }
    // Going topmost must not move or resize the window. The same is checked again after it is
    // switched off.
    EXPECT_EQ(desktop->windowRect(ours), before);

    ASSERT_TRUE(desktop->setTopmost(ours, false));
    if (withWindowManager()) {
        EXPECT_TRUE(eventually([&] { return !hasAbove(ours); }));
    }
    EXPECT_EQ(desktop->windowRect(ours), before);
    EXPECT_EQ(desktop->windowTitle(ours), QStringLiteral("Tarvio"));
}

TEST_F(X11DesktopWithOpenbox, TopmostSetBeforeMappingHoldsOnceMapped) {
    const xcb_window_t window = client->createWindow(30, 30, 100, 100);
    client->setLatin1Name(window, QStringLiteral("Tarvio"));
    // The window is not managed yet, so the wish has to be kept until openbox takes the window
    // over at the mapping below.
    ASSERT_TRUE(desktop->setTopmost(window, true));
    client->map(window);
    EXPECT_TRUE(eventually([&] { return hasAbove(window); }));
}

TEST_P(X11Desktop, ActivatesTheWindowWithExactlyThatTitle) {
    // One title is the beginning of the other. A match by prefix could therefore pick the wrong
    // window, and both directions are tried.
    const xcb_window_t excel = mappedWindow(QStringLiteral("Microsoft Excel - tarvio.txt"));
    const xcb_window_t other = mappedWindow(QStringLiteral("Microsoft Excel"));
    ASSERT_TRUE(bringToFront(other, QStringLiteral("Microsoft Excel"), {excel, other}));
    // Being in front is not enough: the keyboard focus has to arrive too, and may do so later.
    EXPECT_TRUE(eventually([&] { return client->inputFocus() == other; }));

    ASSERT_TRUE(
        bringToFront(excel, QStringLiteral("Microsoft Excel - tarvio.txt"), {excel, other}));
    EXPECT_TRUE(eventually([&] { return client->inputFocus() == excel; }));
    if (withWindowManager()) {
        // openbox announces the active window once it sees the focus arrive.
        EXPECT_TRUE(eventually([&] {
            return client->cardinals(client->root(), "_NET_ACTIVE_WINDOW") ==
                   std::vector<uint32_t>{excel};
        }));
    }

    // A mere beginning of both titles activates nothing, and neither does a null title.
    EXPECT_FALSE(desktop->activateWindowByTitle(QStringLiteral("Microsoft")));
    EXPECT_FALSE(desktop->activateWindowByTitle(QString()));
}

// Every window manager the walk meets: the test's own windows are all seen,
// each with its title and owner, the hidden ones included.
class X11DesktopOnEveryWindowManager : public X11Desktop {};

TEST_P(X11DesktopOnEveryWindowManager, SeesEveryWindowOfTheTestTheHiddenOnesIncluded) {
    const xcb_window_t plain = mappedWindow(QStringLiteral("WinCIM"));
    const xcb_window_t utf8Only = client->createWindow(80, 90, 200, 120);
    client->setUtf8Name(utf8Only, QStringLiteral("CompuServe – Ünïcødé ☺"));
    client->map(utf8Only);
    settle(utf8Only);
    const xcb_window_t dialog = client->createWindow(140, 150, 100, 80);
    client->setLatin1Name(dialog, QStringLiteral("Verbinden"));
    client->setTransientFor(dialog, plain);
    client->map(dialog);
    settle(dialog);
    // Never mapped, so no window manager has taken it and its lists do not hold it. The walk has
    // to find it another way.
    const xcb_window_t neverShown = client->createWindow(10, 10, 50, 50);
    client->setLatin1Name(neverShown, QStringLiteral("WinCIM Hidden"));
    // Shown, then withdrawn by its program: the window manager lets go of it.
    const xcb_window_t withdrawn = mappedWindow(QStringLiteral("CompuServe Withdrawn"));
    xcb_unmap_window(client->xcb(), withdrawn);
    client->sync();
    // A window manager that put the window in a frame gives it back to the root when it is
    // withdrawn. Until then the window is still inside the frame.
    ASSERT_TRUE(eventually([&] { return client->parent(withdrawn) == client->root(); }));
    const xcb_window_t menu = client->createWindow(10, 10, 50, 50, true);
    client->setLatin1Name(menu, QStringLiteral("Menu"));
    client->map(menu);

    // Returns once all five are found or the time is up.
    const QList<TopLevelWindow> walk = walkOf({plain, utf8Only, dialog, neverShown, withdrawn});
    QMap<WindowId, TopLevelWindow> byId;
    for (const TopLevelWindow& window : walk)
        byId[window.id] = window;
    // The map folds duplicates together, while walkOf() waits for exactly five entries. Five ids
    // in the map therefore mean five different windows.
    ASSERT_EQ(byId.size(), 5) << "every window of ours is listed once";
    EXPECT_EQ(byId[plain].title, QStringLiteral("WinCIM"));
    EXPECT_EQ(byId[utf8Only].title, QStringLiteral("CompuServe – Ünïcødé ☺"));
    EXPECT_EQ(byId[dialog].owner, plain);
    EXPECT_EQ(byId[neverShown].title, QStringLiteral("WinCIM Hidden"));
    EXPECT_EQ(byId[withdrawn].title, QStringLiteral("CompuServe Withdrawn"));
    const std::vector<WindowId> listed = idsOf(desktop->topLevelWindows());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), menu), listed.end());
}

// twm ignores _NET_WM_STATE_ABOVE: the window is raised again whenever
// another one comes to cover it, while the program's events run.
TEST_F(X11DesktopOnTwm, TopmostHoldsWhenAnotherWindowIsRaisedOverIt) {
    // QCoreApplication keeps references to argc and argv, so they are declared first and outlive
    // it. The application is needed because the raising is done while events are processed.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const uint32_t visibility = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    // Ours covers 100 to 300 across and 100 to 220 down. The terminal below spans 50 to 650 and 50
    // to 550, so it hides ours completely.
    const xcb_window_t ours = mappedWindow(QStringLiteral("Tarvio"), 100, 100);
    ASSERT_TRUE(desktop->setTopmost(ours, true));
    // Like an xterm started later, large enough to cover ours, raised on top.
    const xcb_window_t terminal = client->createWindow(50, 50, 600, 500, false, visibility);
    client->setLatin1Name(terminal, QStringLiteral("xterm"));
    client->map(terminal);
    settle(terminal);
    // Events are processed before each look, as nothing would raise ours again otherwise.
    // eventually() repeats this until the order is right.
    const auto oursOnTop = [&] {
        QCoreApplication::processEvents();
        return idsOf(walkOf({ours, terminal})).front() == ours;
    };
    EXPECT_TRUE(eventually(oursOnTop));
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // twm has put the terminal in a frame, and the order on the screen is that of the frames.
    // Raising the client window itself would only reorder it inside its own frame.
    xcb_configure_window(client->xcb(), client->parent(terminal), XCB_CONFIG_WINDOW_STACK_MODE,
                         &above);
    client->sync();
    EXPECT_TRUE(eventually(oursOnTop));

    // From here on a raise of the terminal has to last.
    ASSERT_TRUE(desktop->setTopmost(ours, false));
    xcb_configure_window(client->xcb(), client->parent(terminal), XCB_CONFIG_WINDOW_STACK_MODE,
                         &above);
    client->sync();
    // Events go on being processed, so a raise of ours left over from before would have its chance
    // to show.
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return idsOf(walkOf({ours, terminal})).front() == terminal;
    })) << "once off, ours stays where it was put";
}

// Where Tarvio itself keeps its window on top (twm, no window manager), a menu
// or a tooltip opened over it, ours or another program's, stays above it; a
// window that stays is still put below it.
class X11DesktopRaisingByItself : public X11Desktop {};

TEST_P(X11DesktopRaisingByItself, MenusOverTheTopmostWindowStayAboveIt) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const xcb_window_t ours = mappedWindow(QStringLiteral("Tarvio"), 100, 100);
    ASSERT_TRUE(desktop->setTopmost(ours, true));
    // Looks at the root's children directly, because the menu is override-redirect and the walk
    // leaves such windows out.
    const auto topmostRootChild = [&] {
        QCoreApplication::processEvents();
        return client->rootChildrenTopmostFirst().front();
    };
    // twm raises the frame on its own time, and ours may be on top before it
    // does: a raise still to come would put ours over the menu.
    windowManagerCaughtUp();
    // Climbs to the ancestor that is a direct child of the root: the frame under twm, the window
    // itself where there is no window manager.
    xcb_window_t oursOnRoot = ours;
    while (client->parent(oursOnRoot) != client->root())
        oursOnRoot = client->parent(oursOnRoot);
    ASSERT_TRUE(eventually([&] { return topmostRootChild() == oursOnRoot; }));
    // The menu spans 120 to 270 across and 120 to 320 down, so it covers a part of ours and gives
    // the desktop an occasion to raise it.
    const xcb_window_t menu = client->createWindow(120, 120, 150, 200, true);
    client->map(menu);
    // Expected to run out its 500 ms: the condition looks for anything but the menu on top, and
    // events are processed all the while.
    EXPECT_FALSE(
        eventually([&] { return topmostRootChild() != menu; }, std::chrono::milliseconds(500)))
        << "the menu stays above the window kept on top";

    // The menu is taken away first, so what follows is about an ordinary window alone.
    xcb_unmap_window(client->xcb(), menu);
    const xcb_window_t terminal = client->createWindow(50, 50, 600, 500);
    client->setLatin1Name(terminal, QStringLiteral("xterm"));
    client->map(terminal);
    settle(terminal);
    // Here ours has to come back on top, although the terminal was mapped later and covers it.
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return idsOf(walkOf({ours, terminal})).front() == ours;
    }));
}

// A window manager that announces itself but lists nothing while windows are
// mapped keeps no lists: the walk reads the root's children instead.
TEST_F(X11DesktopWithoutWindowManager,
       EmptyListsOfAWindowManagerThatAnnouncesItselfAreNotBelieved) {
    // The window manager's own connection, as a real one would have.
    X11TestClient windowManager(server.display());
    // By the window manager conventions, a running one is recognised by a window that is named in
    // a property on the root and, again, on that window itself.
    const xcb_window_t check = windowManager.createWindow(0, 0, 1, 1);
    const xcb_atom_t checkAtom = windowManager.atom("_NET_SUPPORTING_WM_CHECK");
    const auto setWindowProperty = [&](xcb_window_t window, xcb_atom_t property,
                                       const std::vector<uint32_t>& values) {
        // A call with no values still creates the property, with length zero. An empty list is
        // thus different from one that is not set.
        xcb_change_property(windowManager.xcb(), XCB_PROP_MODE_REPLACE, window, property,
                            XCB_ATOM_WINDOW, 32, uint32_t(values.size()), values.data());
        windowManager.sync();
    };
    setWindowProperty(check, checkAtom, {check});
    setWindowProperty(client->root(), checkAtom, {check});
    // Both lists exist and are empty, the state that must not be taken for a screen without
    // windows.
    setWindowProperty(client->root(), client->atom("_NET_CLIENT_LIST_STACKING"), {});
    setWindowProperty(client->root(), client->atom("_NET_CLIENT_LIST"), {});
    // The fixture still counts as having no window manager, so mapping waits for nothing and the
    // lists stay empty. A walk that believed them would not find this window.
    const xcb_window_t shown = mappedWindow(QStringLiteral("WinCIM"));
    EXPECT_EQ(walkOf({shown}).value(0).title, QStringLiteral("WinCIM"));
}

// What marking writes, by what the client's own title properties are. A title
// that cannot be read whole is judged by what was read and left as it is.
struct TitleCase {
    // Also becomes the name of the test instance, so it has to be unique and made of letters and
    // digits.
    std::string name;
    QByteArray netWmName;                  // empty: not set
    xcb_atom_t wmNameType = XCB_ATOM_NONE; // XCB_ATOM_NONE: not set; else STRING, or see below
    // Takes precedence over wmNameType. These atoms have no fixed number, so the test asks the
    // server for them by name.
    const char* wmNameTypeName = nullptr;  // an atom by name (UTF8_STRING, COMPOUND_TEXT)
    // Written only when one of the two type fields above names a type.
    QByteArray wmName;
    QString readAs;         // the title the walk gives
    // Also the expected return value of setWindowTitle().
    bool rewritten = false; // whether setWindowTitle changes anything
    // This and the next field say which property takes the new title. The other one must keep both
    // its type and its bytes.
    bool netWmNameWritten = false;
    bool wmNameWritten = false;
};

ROW_PRINTS_ITS_NAME(TitleCase)

const QString costText = QStringLiteral("  Kosten 1,00 €");

class X11TitleMarking : public X11DesktopBase, public testing::WithParamInterface<TitleCase> {
protected:
    WindowManager windowManager() const override { return WindowManager::None; }
};

TEST_P(X11TitleMarking, WritesOnlyWhatTheClientUsesAndOnlyTitlesReadWhole) {
    const TitleCase& row = GetParam();
    const xcb_window_t window = client->createWindow(10, 10, 100, 100);
    const xcb_atom_t netWmName = client->atom("_NET_WM_NAME");
    if (!row.netWmName.isEmpty())
        client->setProperty(window, netWmName, client->atom("UTF8_STRING"), row.netWmName);
    // Picks the named atom if the row has one, else the fixed number. XCB_ATOM_NONE leaves WM_NAME
    // unset.
    const xcb_atom_t wmNameType =
        row.wmNameTypeName ? client->atom(row.wmNameTypeName) : row.wmNameType;
    if (wmNameType != XCB_ATOM_NONE)
        client->setProperty(window, XCB_ATOM_WM_NAME, wmNameType, row.wmName);
    client->map(window);
    // Type and bytes are kept together, so a property that was not set is also caught if the
    // marking creates it.
    const auto netBefore = client->property(window, netWmName);
    const auto wmBefore = client->property(window, XCB_ATOM_WM_NAME);

    const QString title = walkOf({window}).value(0).title;
    // Only the beginning and the length are compared, so that a failure does not print a title of
    // 65536 characters.
    EXPECT_EQ(title.left(40), row.readAs.left(40));
    EXPECT_EQ(title.size(), row.readAs.size());
    // The new title is built from what the walk gave, as a caller would do. If that was cut or
    // held replacement characters, writing it back would damage the client's title, and the call
    // has to refuse.
    EXPECT_EQ(desktop->setWindowTitle(window, title + costText), row.rewritten);

    const auto netAfter = client->property(window, netWmName);
    const auto wmAfter = client->property(window, XCB_ATOM_WM_NAME);
    if (row.netWmNameWritten)
        EXPECT_EQ(QString::fromUtf8(netAfter.second), title + costText);
    else
        EXPECT_EQ(netAfter, netBefore);
    // The cost's "€" is not Latin-1: whatever type the client writes, the
    // window managers read UTF-8.
    if (row.wmNameWritten)
        EXPECT_EQ(wmAfter,
                  std::make_pair(client->atom("UTF8_STRING"), (title + costText).toUtf8()));
    else
        EXPECT_EQ(wmAfter, wmBefore);
    // A refused title reads as before, and a written one comes back in full.
    EXPECT_EQ(desktop->windowTitle(window), row.rewritten ? title + costText : title);
}

// 8 and 70000 characters make 70008 bytes, more than the 65536 that the row below expects to be
// read.
const QByteArray longTitle = QByteArray("WinCIM +") + QByteArray(70000, 'x');

// The three flags at the end of a row are rewritten, netWmNameWritten and wmNameWritten. In the
// invalid UTF-8 row each of the two bad bytes reads as one U+FFFD, and so does each byte of the
// unknown two-byte set, which marks both titles as not read whole. A control character blocks the
// marking when WM_NAME is all there is. With an escape in _NET_WM_NAME that property is still
// written, while WM_NAME stays "WinCIM".
INSTANTIATE_TEST_SUITE_P(
    Titles, X11TitleMarking,
    testing::Values(TitleCase{"WmNameOnlyStaysWmNameOnly",
                              {},
                              XCB_ATOM_STRING,
                              nullptr,
                              "WinCIM",
                              QStringLiteral("WinCIM"),
                              true,
                              false,
                              true},
                    TitleCase{"BothAreWrittenWhereTheClientSetsBoth", "WinCIM ☺", XCB_ATOM_STRING,
                              nullptr, "WinCIM", QStringLiteral("WinCIM ☺"), true, true, true},
                    TitleCase{"NetWmNameOnlyStaysNetWmNameOnly",
                              "WinCIM",
                              XCB_ATOM_NONE,
                              nullptr,
                              {},
                              QStringLiteral("WinCIM"),
                              true,
                              true,
                              false},
                    TitleCase{"Utf8WmNameStaysUtf8",
                              {},
                              XCB_ATOM_NONE,
                              "UTF8_STRING",
                              "WinCIM ☺",
                              QStringLiteral("WinCIM ☺"),
                              true,
                              false,
                              true},
                    TitleCase{"CutAtTheReadLimit",
                              {},
                              XCB_ATOM_STRING,
                              nullptr,
                              longTitle,
                              QString::fromLatin1(longTitle.left(65536)),
                              false,
                              false,
                              false},
                    TitleCase{"InvalidUtf8", "WinCIM \xff\xfe", XCB_ATOM_STRING, nullptr, "WinCIM",
                              QStringLiteral("WinCIM \uFFFD\uFFFD"), false, false, false},
                    TitleCase{"CompoundTextOfAnUnknownSet",
                              {},
                              XCB_ATOM_NONE,
                              "COMPOUND_TEXT",
                              "WinCIM \x1b$(B\x30\x21",
                              QStringLiteral("WinCIM \uFFFD\uFFFD"),
                              false,
                              false,
                              false},
                    TitleCase{"EscapeKeepsTheLegacyName", "WinCIM \x1b[31m", XCB_ATOM_STRING,
                              nullptr, "WinCIM", QStringLiteral("WinCIM \x1b[31m"), true, true,
                              false},
                    TitleCase{"ControlInALatin1OnlyTitle",
                              {},
                              XCB_ATOM_STRING,
                              nullptr,
                              "WinCIM\x07",
                              QStringLiteral("WinCIM\x07"),
                              false,
                              false,
                              false}),
    testing::PrintToStringParamName());

// Top of Desk where the window manager keeps a window above the others on
// request; sway keeps no X11 window on top, and the desktop says so.
class X11DesktopKeepingOnTop : public X11Desktop {};

TEST_P(X11DesktopKeepingOnTop, TheWindowStaysAboveAnActivatedOneWhereTheDesktopCanHoldIt) {
    const xcb_window_t ours = mappedWindow(QStringLiteral("Tarvio"), 400, 300);
    // Under sway the refusal is the whole result, and the rest of the test does not apply.
    if (GetParam() == WindowManager::Sway) {
        EXPECT_FALSE(desktop->canKeepOnTop());
        return;
    }
    EXPECT_TRUE(desktop->canKeepOnTop());
    ASSERT_TRUE(desktop->setTopmost(ours, true));
    EXPECT_TRUE(eventually([&] { return hasAbove(ours); }));
    const xcb_window_t other = mappedWindow(QStringLiteral("Other"), 420, 320);
    ASSERT_TRUE(desktop->activateWindowByTitle(QStringLiteral("Other")));
    // Waits until the other window is really active. Looking at the order sooner could pass just
    // because the window manager had not acted yet.
    EXPECT_TRUE(eventually([&] { return desktop->activeWindow() == other; }));
    EXPECT_EQ(idsOf(walkOf({ours, other})).front(), ours);

    ASSERT_TRUE(desktop->setTopmost(ours, false));
    EXPECT_TRUE(eventually([&] { return !hasAbove(ours); }));
}

// A window manager names a new window active a moment before the focus
// reaches it; keys sent then would go to the window before.
TEST_P(X11Desktop, AWindowNamedActiveIsActiveOnlyOnceItHoldsTheFocus) {
    // The suite also runs without a window manager, where the property used here has no keeper.
    if (GetParam() != WindowManager::Openbox)
        GTEST_SKIP() << "without a window manager no window is named active";
    const xcb_window_t first = mappedWindow(QStringLiteral("First"), 400, 300);
    const xcb_window_t second = mappedWindow(QStringLiteral("Second"), 420, 320);
    ASSERT_TRUE(desktop->activateWindowByTitle(QStringLiteral("First")));
    // The first window has to hold the focus before the property is changed, or the two would not
    // be known to disagree.
    ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == first; }));

    // The test writes the announcement itself and leaves the focus where it is. This holds still a
    // state that normally lasts a moment: the second window is named active while the first has
    // the focus.
    xcb_change_property(client->xcb(), XCB_PROP_MODE_REPLACE, client->root(),
                        client->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &second);
    client->sync();
    // Neither window is reported, as the announcement and the focus name different ones.
    EXPECT_EQ(desktop->activeWindow(), noWindow);

    // A real activation moves the focus as well, and the second window is then reported.
    ASSERT_TRUE(desktop->activateWindowByTitle(QStringLiteral("Second")));
    EXPECT_TRUE(eventually([&] { return desktop->activeWindow() == second; }));
}

std::string nameOf(const testing::TestParamInfo<WindowManager>& row) {
    return windowManagerName(row.param);
}

// The suites derived from X11Desktop run just their own tests. Those written for X11Desktop itself
// run under the two setups given here.
INSTANTIATE_TEST_SUITE_P(Desktop, X11Desktop,
                         testing::Values(WindowManager::None, WindowManager::Openbox), nameOf);
// The two setups in which the desktop has to raise the window by itself.
INSTANTIATE_TEST_SUITE_P(Desktop, X11DesktopRaisingByItself,
                         testing::Values(WindowManager::None, WindowManager::Twm), nameOf);
// Sway is included for its refusal, while the other four have to hold the window on top.
INSTANTIATE_TEST_SUITE_P(Desktop, X11DesktopKeepingOnTop,
                         testing::Values(WindowManager::Openbox, WindowManager::Mutter,
                                         WindowManager::Kwin, WindowManager::Xfwm4,
                                         WindowManager::Sway),
                         nameOf);
// The widest list, because how windows are framed, listed and released differs from one window
// manager to the next.
INSTANTIATE_TEST_SUITE_P(Desktop, X11DesktopOnEveryWindowManager,
                         testing::Values(WindowManager::None, WindowManager::Openbox,
                                         WindowManager::Dwm, WindowManager::Twm,
                                         WindowManager::Mutter, WindowManager::Kwin,
                                         WindowManager::Xfwm4, WindowManager::Sway),
                         nameOf);

} // namespace
