#pragma once

#include "platform/window_id.h"
#include "platform/x11/x11_connection.h"

#include <QString>
#include <optional>
#include <vector>

// Batched reads of window properties: every request of a batch is sent before
// the first reply is read, so a batch costs one round trip however long it is.

// Titles longer than this are cut; the walk only looks at their beginning.
inline constexpr uint32_t maxTitleBytes = 65536;

// What reading a window's title told about it: the text, and what marking it
// needs to know of the client's own use of the two title properties.
struct TitleRead {
    QString text;              // empty when it has none or vanished
    bool hasNetWmName = false; // the client sets _NET_WM_NAME
    // The type of WM_NAME, XCB_ATOM_NONE where the client sets none. Not known
    // where _NET_WM_NAME gave the title: the walk does not ask then.
    std::optional<xcb_atom_t> wmNameType;
    bool hasNoTitle() const { return !hasNetWmName && wmNameType == XCB_ATOM_NONE; }
    // False when the text is not the whole title: cut at the read limit, not
    // valid in its encoding, or in an encoding we do not know.
    bool whole = true;
};

// One top-level window as a batch read it.
struct WindowRead {
    xcb_window_t id = XCB_WINDOW_NONE;
    WindowId owner = noWindow; // the window it is transient for, or noWindow
    TitleRead title;
    bool gone = false; // the window no longer existed when it was read
};

// The titles and owners of many windows in two round trips: the first asks for
// _NET_WM_NAME, the second for WM_NAME only where _NET_WM_NAME is missing or
// empty, as EWMH orders the two. Most programs set both, so most windows cost
// two requests, and the text of the second title is never sent.
class WindowBatch {
public:
    explicit WindowBatch(X11Connection& connection) : connection_(connection) {}
    WindowBatch(const WindowBatch&) = delete;
    WindowBatch& operator=(const WindowBatch&) = delete;
    ~WindowBatch() { discard(); }

    void add(xcb_window_t window);
    // Reads every window added, in the order added.
    std::vector<WindowRead> read() {
        readFirst();
        return readSecond();
    }
    // Drops the replies still owed.
    void discard();

private:
    // The first replies of every window, then the WM_NAME texts they call
    // for, each in the order asked: xcb keeps replies that are read out of
    // order in a list that it searches from the start.
    void readFirst();
    std::vector<WindowRead> readSecond();

    struct Pending {
        xcb_window_t id = XCB_WINDOW_NONE;
        xcb_get_property_cookie_t netWmName{};
        xcb_get_property_cookie_t transientFor{};
    };
    X11Connection& connection_;
    std::vector<Pending> pending_;
    std::vector<WindowRead> windows_;
    std::vector<std::optional<xcb_get_property_cookie_t>> wmNameTexts_;
};

xcb_get_property_cookie_t requestProperty(X11Connection& connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type);
// Asks only for the property's type and length.
xcb_get_property_cookie_t requestPropertyType(X11Connection& connection, xcb_window_t window,
                                              xcb_atom_t property);
// The property's type; XCB_ATOM_NONE when the window lacks it or has gone.
xcb_atom_t readPropertyType(X11Connection& connection, xcb_get_property_cookie_t cookie);
// The property's 32-bit values; empty when it is missing or of another type.
std::vector<uint32_t> readCardinals(X11Connection& connection, xcb_get_property_cookie_t cookie);
// The same, but nothing at all when the window lacks the property.
std::optional<std::vector<uint32_t>> readWindowList(X11Connection& connection,
                                                    xcb_get_property_cookie_t cookie);
