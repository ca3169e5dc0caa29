/*
 * Watches one window's visibility on a separate X connection and restacks the window on top when
 * something lasting covers it. A socket notifier wakes the event reader, which empties xcb's queue
 * and keeps the newest visibility state. If that state says covered, the stacking order of the
 * root's children is examined before the window is raised, so that a passing menu does not cause a
 * raise. If the connection or the event selection fails, no notifier is made and nothing is
 * watched.
 */
#include "platform/x11/x11_topmost_keeper.h"

#include <QSocketNotifier>
#include <algorithm>
#include <vector>

namespace {

// Width and height leave out the border, which is on both sides, hence twice its width. Edges that
// merely touch do not overlap: with a at x 0, 100 wide and no border, b at x 100 fails 100 < 100.
// With a border of 1, a's right edge is 102 and the two overlap horizontally.
bool overlap(const xcb_get_geometry_reply_t& a, const xcb_get_geometry_reply_t& b) {
    const auto right = [](const xcb_get_geometry_reply_t& g) {
        return int(g.x) + int(g.width) + 2 * int(g.border_width);
    };
    const auto bottom = [](const xcb_get_geometry_reply_t& g) {
        return int(g.y) + int(g.height) + 2 * int(g.border_width);
    };
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}

} // namespace

X11TopmostKeeper::X11TopmostKeeper(const QByteArray& displayName, xcb_window_t window)
    : connection_(displayName), window_(window) {
    if (!connection_.isOpen())
        return;
    // Each client has its own event mask on a window, so this leaves the
    // program's own selection on its window alone.
    const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    // The checked request waits for the server's verdict, so a window that has already gone is
    // noticed here.
    watching_ = connection_.succeeded(
        xcb_change_window_attributes_checked(connection_.xcb(), window_, XCB_CW_EVENT_MASK, &mask));
    if (!watching_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_.xcb()),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readEvents(); });
}

// Defined here because the header only forward-declares QSocketNotifier, and unique_ptr needs the
// full type to delete it. notifier_ is declared after connection_, so it is destroyed first, while
// the descriptor it watches is still open.
X11TopmostKeeper::~X11TopmostKeeper() = default;

bool X11TopmostKeeper::raise() {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    return connection_.succeeded(xcb_configure_window_checked(
        connection_.xcb(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above));
}

void X11TopmostKeeper::readEvents() {
    bool covered = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.xcb())) {
        // The top bit marks events sent by another client with SendEvent; masking it off leaves
        // the event's type.
        if ((event->response_type & 0x7f) == XCB_VISIBILITY_NOTIFY) {
            const auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(event);
            // Assigned rather than accumulated, so the last event wins: covered and then uncovered
            // within one batch leaves false. Partly covered counts as covered.
            covered =
                visibility->window == window_ && visibility->state != XCB_VISIBILITY_UNOBSCURED;
        }
        // xcb hands over each event as malloc'd memory that the caller frees.
        free(event);
    }
    // The descriptor of a broken connection can stay readable, which would wake the notifier over
    // and over.
    if (xcb_connection_has_error(connection_.xcb())) {
        notifier_->setEnabled(false);
        return;
    }
    if (covered && coveredByAnotherWindow()) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_.xcb(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection_.xcb());
    }
}

// Menus, tooltips and drop-down lists (override-redirect windows, ours and
// other programs') open above everything for as long as they are in use, as
// under any window manager; only a window that stays is a reason to raise.
bool X11TopmostKeeper::coveredByAnotherWindow() {
    xcb_connection_t* c = connection_.xcb();
    // Stacking is compared among the root's children, so a framed window is represented by its
    // frame.
    const xcb_window_t topLevel = rootChildHolding(window_);
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr));
    const XcbReply<xcb_get_geometry_reply_t> ours(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, topLevel), nullptr));
    // When the order cannot be determined the answer is true: an extra raise is preferred to
    // staying covered.
    if (!tree || !ours)
        return true;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    const xcb_window_t* position = std::find(children, end, topLevel);
    if (position == end)
        return true;
    struct Above {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Above> above;
    // QueryTree lists children from bottom to top, so those after our own position are above it.
    // All requests are sent before the first reply is read, which costs one round trip for the
    // lot.
    for (const xcb_window_t* child = position + 1; child < end; ++child)
        above.push_back(Above{xcb_get_window_attributes(c, *child), xcb_get_geometry(c, *child)});
    bool covered = false;
    // The loop does not stop at the first hit, because the replies to the remaining requests still
    // have to be collected. A window that vanished meanwhile has no reply and does not count.
    for (const Above& window : above) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, window.attributes, nullptr));
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, window.geometry, nullptr));
        covered =
            covered || (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                        !attributes->override_redirect && overlap(*geometry, *ours));
    }
    return covered;
}

// The window itself, or the frame a reparenting window manager put it in.
xcb_window_t X11TopmostKeeper::rootChildHolding(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    // Climbs one parent per turn, at most four. For a window in a frame on the root, the first
    // turn moves to the frame and the second returns it.
    for (int depth = 0; depth < 4 && window != XCB_WINDOW_NONE; ++depth) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == connection_.root())
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}
