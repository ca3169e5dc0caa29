#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// A throw-away X server for one test: Xvfb on a display it picks itself.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when Xvfb is missing or did not come up within the timeout.
    bool start();
    // Ends the server; its clients lose their connections at once.
    void stop();
    QString display() const { return display_; }

private:
    pid_t pid_ = -1;
    QString display_;
};

// Looks at top-level windows and types into them through XTEST, as a user
// at the keyboard would.
class XTestDriver {
public:
    explicit XTestDriver(const QString& display);
    ~XTestDriver();
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // A mapped top-level window with exactly this title, polled until the timeout.
    std::optional<xcb_window_t> waitForWindow(const QString& title, int timeoutMs);
    int countWindows(const QString& title);
    void focus(xcb_window_t window);
    // Alt with a letter, as for an access key.
    void pressAlt(xcb_keysym_t letter);
    void press(xcb_keysym_t key);

private:
    QString titleOf(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    void fakeKey(xcb_keysym_t key, bool down);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
};
