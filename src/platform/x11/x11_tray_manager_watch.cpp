/*
 * Tracks which window owns the system tray selection of one screen and signals when that changes.
 * The constructor selects structure events on the root window, then looks up the present owner.
 * Later events only hint at a change: the reader drains them and has the owner looked up again,
 * which also puts a watch on the owner's window. The signal is emitted when the stored owner
 * really differs, so repeated hints are harmless.
 */
#include "platform/x11/x11_tray_manager_watch.h"

#include <string>

namespace {

// The 0 asks the server to create the atom if it does not exist yet, so a tray that starts later
// is recognised by the same atom. An error reply is freed and gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), &error));
    free(error);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The screen that the display name chooses, as the tray's selection is per screen.
int screenOf(const QByteArray& displayName) {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    // Reads the screen from the end of the name: ":0.1" gives 1 and ":0" gives 0. The host string
    // is allocated by xcb and has to be freed here.
    if (!xcb_parse_display(name.constData(), &host, &display, &screen))
        screen = 0;
    free(host);
    return screen;
}

} // namespace

X11TrayManagerWatch::X11TrayManagerWatch(const QByteArray& displayName, QObject* parent)
    : TrayHosts(parent), connection_(displayName) {
    if (!connection_.isOpen())
        return;
    xcb_connection_t* c = connection_.xcb();
    selection_ = internAtom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenOf(displayName)));
    manager_ = internAtom(c, "MANAGER");
    // Each client has its own event mask on a window: this leaves Qt's alone.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Root events are selected before the owner is looked up, so a tray that starts between the
    // two is still announced to this connection.
    if (!connection_.succeeded(
            xcb_change_window_attributes_checked(c, connection_.root(), XCB_CW_EVENT_MASK, &mask)))
        return;
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11TrayManagerWatch::readEvents);
    // A signal emitted from here comes before a caller can connect to it, so the initial state has
    // to be read from present().
    findOwner();
}

// notifier_ is declared after connection_ and therefore goes first, before the descriptor it
// watches.
X11TrayManagerWatch::~X11TrayManagerWatch() = default;

void X11TrayManagerWatch::readEvents() {
    bool mayHaveChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.xcb())) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // The second data word of a MANAGER message names the selection that was taken, which
            // tells this screen's tray from managers of other kinds. Earlier hits are kept, so one
            // lookup after the loop serves the whole batch.
            mayHaveChanged = mayHaveChanged ||
                             (message->type == manager_ && message->data.data32[1] == selection_);
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            mayHaveChanged = mayHaveChanged || destroyed->window == owner_;
        }
        free(event);
    }
    if (xcb_connection_has_error(connection_.xcb())) {
        notifier_->setEnabled(false);
        // With the connection lost no owner can be known, so present() turns false, and listeners
        // are told once if there was a tray.
        if (owner_ != XCB_WINDOW_NONE) {
            owner_ = XCB_WINDOW_NONE;
            emit changed();
        }
        return;
    }
    if (mayHaveChanged)
        findOwner();
}

// The owner's end is watched from the moment it is known; one that has gone
// already by then fails to be watched, and the selection is asked again.
void X11TrayManagerWatch::findOwner() {
    xcb_connection_t* c = connection_.xcb();
    xcb_window_t owner = XCB_WINDOW_NONE;
    // An owner that vanishes between the two requests may already have a successor, so the lookup
    // is repeated, up to three times. After that it counts as no tray.
    for (int tries = 0; tries < 3; ++tries) {
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), &error));
        free(error);
        owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
        if (owner == XCB_WINDOW_NONE)
            break;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (connection_.succeeded(
                xcb_change_window_attributes_checked(c, owner, XCB_CW_EVENT_MASK, &mask)))
            break;
        owner = XCB_WINDOW_NONE;
    }
    // One tray replaced directly by another also passes this test, since the window ids differ.
    if (owner == owner_)
        return;
    owner_ = owner;
    emit changed();
}
