#pragma once

#include "platform/x11/x11_keyboard_map.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

// A window of its own that records the keys it receives as readable text
// ("a", "A", "Alt+x", "Return", "Tab", "space"), translated with the keyboard
// map of the moment: like any client, it reads the map again on every change.
class KeyRecorder {
public:
    explicit KeyRecorder(const QByteArray& display);
    ~KeyRecorder();

    xcb_window_t window() const { return window_; }
    // The keys so far, once at least count of them arrived or the time ran out.
    QStringList waitForKeys(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    void run();
    void loadKeyboard();
    void record(const xcb_key_press_event_t& event);

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    X11KeyboardMap keyboard_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QStringList keys_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
