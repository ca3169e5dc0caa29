/*
 * Opens an xcb connection, finds the root window of the default screen and interns the atoms, then
 * offers small helpers that wait, check or count on that connection.
 */
#include "platform/x11/x11_connection.h"

#include <cstring>

namespace {

// In the order of X11Atom, whose values index the result: a new atom needs its name at the same
// place here.
constexpr std::array<const char*, static_cast<size_t>(X11Atom::Count)> atomNames = {
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CLIENT_LIST",
    "_NET_WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_ACTIVE_WINDOW",
    "UTF8_STRING",
    "COMPOUND_TEXT",
    "WM_STATE",
    "_MOTIF_WM_HINTS"};

} // namespace

X11Connection::X11Connection(const QByteArray& displayName) {
    int screenNumber = 0;
    connection_ =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect gives an object even on failure, never null; root_ then stays XCB_WINDOW_NONE,
    // and the destructor still has to release the object.
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        root_ = screens.data->root;

    // All requests go out before the first reply is awaited, which costs one round trip instead of
    // one for each atom.
    std::array<xcb_intern_atom_cookie_t, atomNames.size()> cookies{};
    for (size_t i = 0; i < atomNames.size(); ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(atomNames[i])),
                                     atomNames[i]);
    for (size_t i = 0; i < atomNames.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

bool X11Connection::isOpen() const {
    return !xcb_connection_has_error(connection_) && root_ != XCB_WINDOW_NONE;
}

void X11Connection::discardEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        free(event);
}

bool X11Connection::succeeded(xcb_void_cookie_t cookie) {
    // The cookie must come from a _checked request, otherwise the error goes to the event queue. A
    // broken connection also gives no error here, hence the second test.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    return !error && !xcb_connection_has_error(connection_);
}

void X11Connection::sync() {
    // The reply's content is not used: the server answers in order, so its arrival is enough.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

X11Connection::Traffic X11Connection::traffic() {
    xcb_flush(connection_);
    return Traffic{xcb_total_written(connection_), xcb_total_read(connection_)};
}
