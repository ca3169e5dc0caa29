#include "platform/x11/x11_window_reads.h"

#include "platform/x11/compound_text.h"

namespace {

// Titles longer than this are cut; the walk only looks at their beginning.
constexpr uint32_t maxPropertyLongs = 16384;

QByteArray propertyBytes(const xcb_get_property_reply_t& reply) {
    const auto* data = static_cast<const char*>(xcb_get_property_value(&reply));
    return QByteArray(data, xcb_get_property_value_length(&reply));
}

XcbReply<xcb_get_property_reply_t> takeReply(X11Connection& connection,
                                             xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection.xcb(), cookie, &error));
    free(error);
    return reply;
}

} // namespace

xcb_get_property_cookie_t requestProperty(X11Connection& connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
    return xcb_get_property(connection.xcb(), 0, window, property, type, 0, maxPropertyLongs);
}

WindowTitleRequests requestTitle(X11Connection& connection, xcb_window_t window) {
    return WindowTitleRequests{
        requestProperty(connection, window, connection.atom(X11Atom::NetWmName),
                        connection.atom(X11Atom::Utf8String)),
        requestProperty(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY)};
}

// EWMH says to read _NET_WM_NAME first and fall back to WM_NAME, whose type
// names its encoding.
QString readTitle(X11Connection& connection, const WindowTitleRequests& requests) {
    const auto netName = takeReply(connection, requests.netWmName);
    const auto name = takeReply(connection, requests.wmName);
    if (netName && netName->type == connection.atom(X11Atom::Utf8String) && netName->format == 8 &&
        xcb_get_property_value_length(netName.get()) > 0)
        return QString::fromUtf8(propertyBytes(*netName));
    if (!name || name->format != 8)
        return QString();
    const QByteArray bytes = propertyBytes(*name);
    if (name->type == connection.atom(X11Atom::Utf8String))
        return QString::fromUtf8(bytes);
    if (name->type == connection.atom(X11Atom::CompoundText))
        return decodeCompoundText(bytes);
    return QString::fromLatin1(bytes);
}

void discardTitle(X11Connection& connection, const WindowTitleRequests& requests) {
    xcb_discard_reply(connection.xcb(), requests.netWmName.sequence);
    xcb_discard_reply(connection.xcb(), requests.wmName.sequence);
}

std::vector<uint32_t> readCardinals(X11Connection& connection, xcb_get_property_cookie_t cookie) {
    const auto reply = takeReply(connection, cookie);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}
