#pragma once

#include <QByteArray>
#include <array>
#include <memory>
#include <xcb/xcb.h>

// The atoms the desktop code asks for, interned once per connection.
enum class X11Atom {
    NetSupported,
    NetSupportingWmCheck,
    NetClientListStacking,
    NetClientList,
    NetWmName,
    NetWmState,
    NetWmStateAbove,
    NetActiveWindow,
    Utf8String,
    CompoundText,
    WmState,
    MotifWmHints,
    Count
};

// A display connection of our own beside Qt's. Requests go out without waiting;
// errors come back as values, so no X error can end the program.
class X11Connection {
public:
    // An empty name means $DISPLAY.
    explicit X11Connection(const QByteArray& displayName = QByteArray());
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const;
    xcb_connection_t* xcb() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(X11Atom which) const { return atoms_[static_cast<size_t>(which)]; }

    // Drops the events the server sends every client (keyboard mapping changes,
    // errors of unchecked requests), which nobody reads on this connection.
    void discardEvents();
    // Waits for the request's outcome; true when it caused no error.
    bool succeeded(xcb_void_cookie_t cookie);
    // One round trip, after which the server has handled every earlier request.
    void sync();

    // The bytes sent to the server and read from it so far, every request
    // made flushed first: what did not change asked and awaited nothing.
    struct Traffic {
        uint64_t sent = 0;
        uint64_t read = 0;
        bool operator==(const Traffic&) const = default;
    };
    Traffic traffic();

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, static_cast<size_t>(X11Atom::Count)> atoms_{};
};

// Frees an xcb reply when it goes out of scope.
struct FreeDeleter {
    void operator()(void* pointer) const { free(pointer); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, FreeDeleter>;
