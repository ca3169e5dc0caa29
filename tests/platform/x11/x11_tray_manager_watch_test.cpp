/*
 * Starts and ends a fake tray over the fixture's client and checks that the watch, given only the
 * display name, follows it. The tray's lifetime is the object's: its constructor takes the
 * selection and announces it, its destructor destroys the owning window.
 */
#include "platform/x11/x11_tray_manager_watch.h"
#include "x11_desktop_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

// An XEmbed tray as a panel runs one: it owns the screen's tray selection on
// a window of its own and says so to every client on the root window.
class FakeXembedTray {
public:
    explicit FakeXembedTray(X11TestClient& client) : client_(client) {
        window_ = client.createWindow(0, 0, 1, 1);
        const xcb_atom_t selection = client.atom("_NET_SYSTEM_TRAY_S0");
        // Ownership comes before the message, so that a client told of the tray finds the owner in
        // place.
        xcb_set_selection_owner(client.xcb(), window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = client.root();
        message.type = client.atom("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = selection;
        message.data.data32[2] = window_;
        // This reaches the clients that selected structure events on the root.
        xcb_send_event(client.xcb(), 0, client.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        client.sync();
    }
    // A tray that ends takes its window along.
    ~FakeXembedTray() {
        // The server leaves a selection without an owner once the owning window is destroyed.
        xcb_destroy_window(client_.xcb(), window_);
        client_.sync();
    }

private:
    X11TestClient& client_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

TEST_F(X11DesktopWithoutWindowManager, ATrayIsSeenWhenItStartsAndWhenItEnds) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const auto presentSoon = [](X11TrayManagerWatch& watch, bool present) {
        return eventually([&] {
            // The test runs no event loop, so pending events are delivered here, between the
            // polls.
            QCoreApplication::processEvents();
            return watch.present() == present;
        });
    };

    X11TrayManagerWatch watch(server.display());
    QSignalSpy changes(&watch, &TrayHosts::changed);
    EXPECT_FALSE(watch.present()) << "no tray yet";
    // The second round shows that the watch notices a new tray after one has ended.
    for (int start = 0; start < 2; ++start) {
        auto tray = std::make_unique<FakeXembedTray>(*client);
        EXPECT_TRUE(presentSoon(watch, true)) << "start " << start;
        tray.reset();
        EXPECT_TRUE(presentSoon(watch, false)) << "start " << start;
    }
    // Two rounds with one start and one end each give 4; a repeated signal would fail here too.
    EXPECT_EQ(changes.size(), 4);

    FakeXembedTray running(*client);
    X11TrayManagerWatch later(server.display());
    EXPECT_TRUE(later.present()) << "a tray that runs already counts at once";
}

} // namespace
