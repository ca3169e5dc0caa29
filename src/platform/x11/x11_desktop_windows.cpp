#include "platform/x11/x11_desktop_windows.h"

#include "platform/x11/compound_text.h"
#include "platform/x11/x11_window_reads.h"

#include <algorithm>
#include <optional>

namespace {

// The requests of one window in a walk, sent before any reply is read.
struct WindowRequests {
    xcb_window_t id = XCB_WINDOW_NONE;
    WindowTitleRequests title;
    xcb_get_property_cookie_t transientFor{};
    std::optional<xcb_get_window_attributes_cookie_t> attributes;
};

std::vector<WindowRequests> requestWindows(X11Connection& connection,
                                           const std::vector<uint32_t>& ids, bool withAttributes) {
    std::vector<WindowRequests> requests;
    requests.reserve(ids.size());
    for (const xcb_window_t id : ids) {
        WindowRequests& r = requests.emplace_back();
        r.id = id;
        r.title = requestTitle(connection, id);
        r.transientFor =
            requestProperty(connection, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        if (withAttributes)
            r.attributes = xcb_get_window_attributes(connection.xcb(), id);
    }
    return requests;
}

void discardWindows(X11Connection& connection, const std::vector<WindowRequests>& requests) {
    for (const WindowRequests& r : requests) {
        discardTitle(connection, r.title);
        xcb_discard_reply(connection.xcb(), r.transientFor.sequence);
        if (r.attributes)
            xcb_discard_reply(connection.xcb(), r.attributes->sequence);
    }
}

// Menus and tooltips set override-redirect; they are no client windows.
bool isOverrideRedirect(X11Connection& connection, xcb_get_window_attributes_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection.xcb(), cookie, &error));
    free(error);
    return reply && reply->override_redirect;
}

QList<TopLevelWindow> readWindows(X11Connection& connection,
                                  const std::vector<WindowRequests>& requests) {
    QList<TopLevelWindow> windows;
    windows.reserve(static_cast<qsizetype>(requests.size()));
    for (const WindowRequests& r : requests) {
        const bool skip = r.attributes && isOverrideRedirect(connection, *r.attributes);
        const QString title = readTitle(connection, r.title);
        const std::vector<uint32_t> owner = readCardinals(connection, r.transientFor);
        if (skip)
            continue;
        // A transient for the root window belongs to its group, not to one window.
        const bool owned = !owner.empty() && owner[0] != connection.root();
        windows << TopLevelWindow{r.id, owned ? owner[0] : noWindow, title};
    }
    return windows;
}

std::vector<uint32_t> readChildren(X11Connection& connection, xcb_query_tree_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection.xcb(), cookie, &error));
    free(error);
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return std::vector<uint32_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

bool representableInLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

} // namespace

X11DesktopWindows::X11DesktopWindows(const QByteArray& displayName) : connection_(displayName) {}

// Two round trips: the root's properties and children, then every window's
// title and owner together. A window manager that left its check window behind
// when it ended no longer runs; its stacking list is stale then.
QList<TopLevelWindow> X11DesktopWindows::topLevelWindows() {
    if (!connection_.isOpen())
        return {};
    connection_.discardEvents();
    const xcb_window_t root = connection_.root();
    const auto checkCookie = requestProperty(
        connection_, root, connection_.atom(X11Atom::NetSupportingWmCheck), XCB_ATOM_WINDOW);
    const auto stackingCookie = requestProperty(
        connection_, root, connection_.atom(X11Atom::NetClientListStacking), XCB_ATOM_WINDOW);
    const auto treeCookie = xcb_query_tree(connection_.xcb(), root);
    const std::vector<uint32_t> check = readCardinals(connection_, checkCookie);
    std::vector<uint32_t> stacking = readCardinals(connection_, stackingCookie);
    std::vector<uint32_t> children = readChildren(connection_, treeCookie);

    if (!check.empty() && check[0] != XCB_WINDOW_NONE) {
        const auto verifyCookie =
            requestProperty(connection_, check[0], connection_.atom(X11Atom::NetSupportingWmCheck),
                            XCB_ATOM_WINDOW);
        std::reverse(stacking.begin(), stacking.end());
        const auto requests = requestWindows(connection_, stacking, false);
        const std::vector<uint32_t> verify = readCardinals(connection_, verifyCookie);
        if (verify.size() == 1 && verify[0] == check[0])
            return readWindows(connection_, requests);
        discardWindows(connection_, requests);
    }
    std::reverse(children.begin(), children.end());
    return readWindows(connection_, requestWindows(connection_, children, true));
}

QString X11DesktopWindows::windowTitle(WindowId window) {
    if (!connection_.isOpen() || window == noWindow)
        return QString();
    connection_.discardEvents();
    return readTitle(connection_, requestTitle(connection_, window));
}

bool X11DesktopWindows::setWindowTitle(WindowId window, const QString& title) {
    if (!connection_.isOpen() || window == noWindow)
        return false;
    connection_.discardEvents();
    const QByteArray utf8 = title.toUtf8();
    const bool latin1 = representableInLatin1(title);
    const QByteArray legacy = latin1 ? title.toLatin1() : encodeCompoundText(title);
    const auto netName = xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, connection_.atom(X11Atom::NetWmName),
        connection_.atom(X11Atom::Utf8String), 8, static_cast<uint32_t>(utf8.size()),
        utf8.constData());
    const auto name = xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
        latin1 ? xcb_atom_t{XCB_ATOM_STRING} : connection_.atom(X11Atom::CompoundText), 8,
        static_cast<uint32_t>(legacy.size()), legacy.constData());
    const bool netNameSet = connection_.succeeded(netName);
    const bool nameSet = connection_.succeeded(name);
    return netNameSet && nameSet;
}

std::optional<WindowRect> X11DesktopWindows::windowRect(WindowId window) {
    if (!connection_.isOpen() || window == noWindow)
        return std::nullopt;
    connection_.discardEvents();
    xcb_connection_t* c = connection_.xcb();
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, connection_.root(), 0, 0);
    xcb_generic_error_t* geometryError = nullptr;
    xcb_generic_error_t* originError = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryCookie, &geometryError));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, originCookie, &originError));
    free(geometryError);
    free(originError);
    if (!geometry || !origin)
        return std::nullopt;
    return WindowRect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                      origin->dst_y + geometry->height};
}

bool X11DesktopWindows::moveWindow(WindowId window, const WindowRect& rect, bool /*repaint*/) {
    const std::optional<WindowRect> current = windowRect(window);
    if (!current)
        return false;
    if (*current == rect)
        return true;
    const uint32_t values[] = {static_cast<uint32_t>(rect.left), static_cast<uint32_t>(rect.top),
                               static_cast<uint32_t>(std::max(1, rect.width())),
                               static_cast<uint32_t>(std::max(1, rect.height()))};
    return connection_.succeeded(
        xcb_configure_window_checked(connection_.xcb(), window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values));
}

bool X11DesktopWindows::setTopmost(WindowId window, bool topmost) {
    if (!connection_.isOpen() || window == noWindow)
        return false;
    connection_.discardEvents();
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    free(error);
    if (!attributes)
        return false;
    if (runningWindowManagerCheck() != XCB_WINDOW_NONE) {
        constexpr uint32_t remove = 0;
        constexpr uint32_t add = 1;
        constexpr uint32_t fromApplication = 1;
        const bool sent =
            sendToRoot(window, X11Atom::NetWmState,
                       {topmost ? add : remove, connection_.atom(X11Atom::NetWmStateAbove),
                        XCB_ATOM_NONE, fromApplication, 0});
        // A window manager reads the state of a window that is not mapped when it maps it.
        if (attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            return editStateProperty(window, topmost) && sent;
        return sent;
    }
    if (!topmost)
        return true;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    return connection_.succeeded(
        xcb_configure_window_checked(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above));
}

bool X11DesktopWindows::activateWindowByTitle(const QString& title) {
    if (title.isEmpty())
        return false;
    WindowId target = noWindow;
    for (const TopLevelWindow& window : topLevelWindows()) {
        if (window.title == title) {
            target = window.id;
            break;
        }
    }
    if (target == noWindow)
        return false;
    if (runningWindowManagerCheck() != XCB_WINDOW_NONE &&
        windowManagerSupports(X11Atom::NetActiveWindow)) {
        // Window managers that prevent focus stealing honour a pager's request.
        constexpr uint32_t fromPager = 2;
        return sendToRoot(target, X11Atom::NetActiveWindow,
                          {fromPager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
    }
    xcb_connection_t* c = connection_.xcb();
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    const auto raise =
        xcb_configure_window_checked(c, target, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    const auto focus =
        xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME);
    const bool raised = connection_.succeeded(raise);
    const bool focused = connection_.succeeded(focus);
    return raised && focused;
}

xcb_window_t X11DesktopWindows::runningWindowManagerCheck() {
    const xcb_atom_t checkAtom = connection_.atom(X11Atom::NetSupportingWmCheck);
    const std::vector<uint32_t> check = readCardinals(
        connection_, requestProperty(connection_, connection_.root(), checkAtom, XCB_ATOM_WINDOW));
    if (check.empty() || check[0] == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    const std::vector<uint32_t> verify = readCardinals(
        connection_, requestProperty(connection_, check[0], checkAtom, XCB_ATOM_WINDOW));
    return verify.size() == 1 && verify[0] == check[0] ? check[0] : xcb_window_t{XCB_WINDOW_NONE};
}

bool X11DesktopWindows::windowManagerSupports(X11Atom hint) {
    const std::vector<uint32_t> supported = readCardinals(
        connection_, requestProperty(connection_, connection_.root(),
                                     connection_.atom(X11Atom::NetSupported), XCB_ATOM_ATOM));
    return std::find(supported.begin(), supported.end(), connection_.atom(hint)) != supported.end();
}

bool X11DesktopWindows::sendToRoot(xcb_window_t window, X11Atom type,
                                   const std::array<uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection_.atom(type);
    std::copy(data.begin(), data.end(), event.data.data32);
    return connection_.succeeded(xcb_send_event_checked(connection_.xcb(), 0, connection_.root(),
                                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                                        reinterpret_cast<const char*>(&event)));
}

bool X11DesktopWindows::editStateProperty(xcb_window_t window, bool add) {
    const xcb_atom_t stateAtom = connection_.atom(X11Atom::NetWmState);
    const xcb_atom_t above = connection_.atom(X11Atom::NetWmStateAbove);
    std::vector<uint32_t> states =
        readCardinals(connection_, requestProperty(connection_, window, stateAtom, XCB_ATOM_ATOM));
    states.erase(std::remove(states.begin(), states.end(), above), states.end());
    if (add)
        states.push_back(above);
    return connection_.succeeded(xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(states.size()), states.data()));
}
