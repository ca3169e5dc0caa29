/*
 * Each test runs the meter tick against a real X server, optionally with a window manager, and a
 * pseudo-terminal that stands for the modem line. SetUp starts the server, connects a client and
 * the desktop under test, and opens the terminal. A test then maps a client window, takes the line
 * with a LineHolder and calls tick(), which carries its counts from call to call in the shared
 * state. The results are read from that state and, through the client's own connection, from the
 * window's title and position.
 */
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "meter/cost_meter_tick.h"
#include "platform/locale_formats.h"
#include "platform/posix/line_holder.h"
#include "platform/posix/posix_serial_port_probe.h"
#include "platform/x11/x11_desktop_windows.h"
#include "x11_test_client.h"
#include "xvfb_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The cost tick on a real X server, over a real pseudo-terminal: the pieces
// that each have their own tests, put together as the program runs them.

namespace {

// The tests treat this title as extended mode, and plain "WinCIM" as basic mode.
const QString clientTitle = QStringLiteral("WinCIM +");
const QString costMarker = QStringLiteral("  Kosten ");

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

class TickEndToEnd : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        const std::string problem = server.prepare(GetParam());
        // A desktop window manager that cannot be prepared skips the test. For the others the same
        // problem is a failure.
        if (!problem.empty() && desktopWindowManager(GetParam()))
            GTEST_SKIP() << problem;
        ASSERT_TRUE(problem.empty()) << problem;
        client = std::make_unique<X11TestClient>(server.display());
        desktop = std::make_unique<X11DesktopWindows>(server.display());
        ASSERT_TRUE(client->isOpen());
        ASSERT_TRUE(lockFolder.isValid());
        openPort();
        journal().startJournalPeriod(clock.now().date());
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped or failed before the terminal was opened, and
        // master is still -1 then.
        if (master >= 0)
            close(master);
    }

    void openPort() {
        // The master side stays open for the whole test, since the slave that the dialler opens
        // depends on it. O_NOCTTY keeps the terminal from becoming the controlling one, and
        // O_CLOEXEC keeps it out of programs started later.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        // ptsname returns a static buffer, so the name is copied at once.
        port = QString::fromLocal8Bit(ptsname(master));
    }

    // The client's main window and a dialog of it, both listed by the walk.
    void openClientWindows() {
        clientWindow = client->createWindow(70, 80, 400, 300);
        client->setLatin1Name(clientWindow, clientTitle);
        client->map(clientWindow);
        settle(clientWindow);
        dialog = client->createWindow(120, 140, 200, 100);
        client->setLatin1Name(dialog, QStringLiteral("Connect"));
        client->setTransientFor(dialog, clientWindow);
        client->map(dialog);
        settle(dialog);
        // A failed ASSERT leaves only this helper. The calling test wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(eventually([&] { return listed(clientWindow) && listed(dialog); }));
    }

    bool listed(xcb_window_t window) {
        const QList<TopLevelWindow> windows = desktop->topLevelWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const TopLevelWindow& w) { return w.id == window; });
    }

    // A window manager takes a new window on its own time; until then the
    // window's position is not yet the one it keeps.
    void settle(xcb_window_t window) {
        switch (GetParam()) {
        case WindowManager::None:
            // With no window manager nobody moves or reparents the window, so there is nothing to
            // wait for.
            return;
        case WindowManager::Openbox:
            ASSERT_TRUE(eventually([&] {
                // Openbox has finished taking the window when it has announced the frame's size
                // and put the window inside that frame.
                return !client->cardinals(window, "_NET_FRAME_EXTENTS").empty() &&
                       client->parent(window) != client->root();
            }));
            break;
        case WindowManager::Dwm:
            // dwm puts no frame around a window, so a changed parent cannot be the sign here.
            ASSERT_TRUE(eventually([&] { return listed(window); }));
            break;
        case WindowManager::Twm:
            ASSERT_TRUE(eventually([&] { return client->parent(window) != client->root(); }));
            break;
        default:
            ASSERT_TRUE(eventually([&] { return listed(window); }));
            break;
        }
        // The position counts as settled after two equal readings in a row. previous starts empty
        // and an empty optional equals no geometry, so the first reading cannot pass.
        std::optional<Geometry> previous;
        ASSERT_TRUE(eventually([&] {
            const Geometry current = geometryOf(window);
            const bool still = previous == current;
            previous = current;
            return still;
        }));
    }

    // Where the window's client area lies on the screen, as another client sees it.
    Geometry geometryOf(xcb_window_t window) {
        xcb_connection_t* c = client->xcb();
        xcb_get_geometry_reply_t* size =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        // Inside a frame the window's own x and y are relative to that frame. Translating its
        // corner (0, 0) to the root gives the place on the screen, while the size comes from the
        // geometry reply.
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, client->root(), 0, 0), nullptr);
        Geometry geometry;
        // If either reply is missing, for instance because the window is gone, the geometry stays
        // all zero. Freeing a null reply is harmless.
        if (size && origin)
            geometry = {origin->dst_x, origin->dst_y, size->width, size->height};
        free(size);
        free(origin);
        return geometry;
    }

    // The title as another client reads it. The client sets WM_NAME only, and
    // marking writes nothing else.
    QString latin1Title(xcb_window_t window) {
        // A property that is not set is reported with the type XCB_ATOM_NONE.
        EXPECT_EQ(client->property(window, client->atom("_NET_WM_NAME")).first, XCB_ATOM_NONE);
        return QString::fromLatin1(client->property(window, XCB_ATOM_WM_NAME).second);
    }

    void tick() {
        // The context is built anew for each tick. What has to last between ticks lives in state.
        costMeterTick(state, MeterTickContext{*desktop, events, serialPort, clock, formats, files,
                                              settings, port});
    }

    CostJournal journal() { return CostJournal(state.journal, files, formats, settings); }

    // Members are destroyed in reverse order, so client and desktop close their connections before
    // the server goes.
    XvfbServer server;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<X11DesktopWindows> desktop;
    // Must stay above serialPort, whose initialiser takes the folder's path.
    QTemporaryDir lockFolder;
    PosixSerialPortProbe serialPort{{lockFolder.path()}};
    FakeUiEvents events;
    FakeClock clock; // Tuesday 22 December 2026, 12:00: high-cost time
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeFileSystem files;
    ProgramSettings settings;
    MeterState state;
    int master = -1;
    QString port;
    xcb_window_t clientWindow = XCB_WINDOW_NONE;
    xcb_window_t dialog = XCB_WINDOW_NONE;
};

TEST_P(TickEndToEnd, CountsWhileTheLineIsHeldAndMarksTheClientWindowInPlace) {
    ASSERT_NO_FATAL_FAILURE(openClientWindows());
    const Geometry before = geometryOf(clientWindow);
    ASSERT_TRUE(serialPort.canOpen(port)) << "the port is free before the dialler takes it";
    LineHolder dialler(port);
    ASSERT_TRUE(dialler.holding());

    // The title is written with the total from before this tick's count, so the first tick leaves
    // the marker with no amount behind it.
    tick();
    client->sync();
    EXPECT_EQ(latin1Title(clientWindow), clientTitle + costMarker) << "no cost counted before";
    const QString firstCost = state.totalCostText;
    // The product is about 0.0553, shown as $0.06.
    EXPECT_EQ(firstCost, QStringLiteral("$0.06")); // 23.70 / 3600 * 5 * 1.68
    // This tick puts the first cost into the title and then counts five more seconds, so the title
    // trails the state by one tick.
    tick();

    client->sync();
    const QString expectedTitle = clientTitle + costMarker + firstCost;
    EXPECT_EQ(latin1Title(clientWindow), expectedTitle);
    // The second tick reads a title that already carries the marker. It has to replace the old
    // ending and not append another.
    EXPECT_EQ(latin1Title(clientWindow).count(QStringLiteral("Kosten")), 1);
    EXPECT_EQ(latin1Title(dialog), QStringLiteral("Connect")) << "the dialog stands for its owner";
    EXPECT_EQ(geometryOf(clientWindow), before) << "marking leaves the window where it is";
    // Two ticks of five seconds each.
    EXPECT_EQ(state.counters.extendedHighSeconds, 10);
    EXPECT_EQ(state.totalConnectSeconds, 10);
    EXPECT_TRUE(state.lineBusy);
    EXPECT_EQ(state.modeText, extendedModeText);
    EXPECT_EQ(state.totalConnectTimeText, formats.duration(10));

    dialler.hangUp();
    // Taken before the idle tick. That tick adds nothing but still brings the title up to the
    // total of the second one.
    const QString secondCost = state.totalCostText;
    tick();

    client->sync();
    EXPECT_FALSE(state.lineBusy);
    EXPECT_EQ(state.counters.extendedHighSeconds, 10) << "an idle line counts nothing";
    EXPECT_EQ(state.totalConnectSeconds, 10);
    EXPECT_EQ(state.totalCostText, secondCost);
    EXPECT_EQ(latin1Title(clientWindow), clientTitle + costMarker + secondCost);
    EXPECT_EQ(geometryOf(clientWindow), before);
}

// A program that writes its own title anew after we marked it, as WinCIM does
// when it enters extended mode, is seen with its new title at the next tick.
TEST_P(TickEndToEnd, AClientThatRewritesItsTitleIsMeteredByTheNewOne) {
    clientWindow = client->createWindow(70, 80, 400, 300);
    client->setLatin1Name(clientWindow, QStringLiteral("WinCIM"));
    client->map(clientWindow);
    ASSERT_NO_FATAL_FAILURE(settle(clientWindow));
    ASSERT_TRUE(eventually([&] { return listed(clientWindow); }));
    LineHolder dialler(port);
    ASSERT_TRUE(dialler.holding());

    tick();
    client->sync();
    // Without the "+" the five seconds of this tick go to the basic counter.
    EXPECT_EQ(state.counters.basicHighSeconds, 5);
    EXPECT_EQ(latin1Title(clientWindow), QStringLiteral("WinCIM") + costMarker);
    const QString firstCost = state.totalCostText;

    // This overwrites the marker too. The next tick has to work from the title as it now stands,
    // not from one it remembers.
    client->setLatin1Name(clientWindow, clientTitle);
    tick();
    client->sync();
    EXPECT_EQ(state.counters.extendedHighSeconds, 5) << "the new title is extended";
    EXPECT_EQ(state.modeText, extendedModeText);
    // The amount is the one counted under the old title: the running total goes on across the
    // change of mode.
    EXPECT_EQ(latin1Title(clientWindow), clientTitle + costMarker + firstCost);
}

// A title too long to be read whole still counts by its beginning, but is the
// program's own: it is never cut to what was read.
TEST_P(TickEndToEnd, ATitleTooLongToReadIsCountedButLeftAsItIs) {
    // 8 characters and 100000 dots make 100008 bytes.
    const QByteArray longTitle = clientTitle.toLatin1() + QByteArray(100000, '.');
    clientWindow = client->createWindow(70, 80, 400, 300);
    client->setProperty(clientWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, longTitle);
    client->map(clientWindow);
    ASSERT_NO_FATAL_FAILURE(settle(clientWindow));
    ASSERT_TRUE(eventually([&] { return listed(clientWindow); }));
    LineHolder dialler(port);
    ASSERT_TRUE(dialler.holding());

    tick();
    // The second tick checks that an unmarked title goes on being counted: twice five seconds.
    tick();
    EXPECT_EQ(state.counters.extendedHighSeconds, 10);
    // The limit of 1 << 20 lies well above the title's length, so the comparison covers all of it.
    EXPECT_EQ(client->property(clientWindow, XCB_ATOM_WM_NAME, 1 << 20).second, longTitle);
}

// Each window manager becomes a test instance of its own, named after it.
INSTANTIATE_TEST_SUITE_P(Tick, TickEndToEnd,
                         testing::Values(WindowManager::None, WindowManager::Openbox,
                                         WindowManager::Dwm, WindowManager::Twm,
                                         WindowManager::Mutter, WindowManager::Kwin,
                                         WindowManager::Xfwm4, WindowManager::Sway),
                         [](const testing::TestParamInfo<WindowManager>& row) {
                             return std::string(windowManagerName(row.param));
                         });

} // namespace
