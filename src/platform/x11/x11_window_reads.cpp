/*
 * Reads window properties in batches by separating the request from its reply: a request function
 * returns a cookie, and a read function later turns it into a value. The batch class builds on
 * this, queuing two requests per window, then collecting the replies and asking for the older
 * title property where the newer one gave no text. A cookie's reply is to be taken or discarded
 * once. A missing reply, as from a window that has gone, becomes an empty value instead of an
 * error for the caller.
 */
#include "platform/x11/x11_window_reads.h"

#include "platform/x11/compound_text.h"

#include <QStringDecoder>

namespace {

// GetProperty counts its length in units of four bytes: 65536 / 4 = 16384.
constexpr uint32_t maxPropertyLongs = maxTitleBytes / 4;

// Makes a copy, so the bytes stay valid after the reply is freed. The length is in bytes, and the
// value has no terminating zero to rely on.
QByteArray propertyBytes(const xcb_get_property_reply_t& reply) {
    const auto* data = static_cast<const char*>(xcb_get_property_value(&reply));
    return QByteArray(data, xcb_get_property_value_length(&reply));
}

// Passing an error pointer keeps a failed request's error out of the event queue; it is freed here
// and the caller sees an empty reply.
XcbReply<xcb_get_property_reply_t> takeReply(X11Connection& connection,
                                             xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection.xcb(), cookie, &error));
    free(error);
    return reply;
}

// Invalid input still yields text, with replacement characters where the decoder failed; valid
// reports that it happened.
QString decodeUtf8(const QByteArray& bytes, bool& valid) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    valid = !decoder.hasError();
    return text;
}

// A title in text form, with whether it is whole: read in full and valid in
// the encoding its type names.
void decodeTitle(X11Connection& connection, const xcb_get_property_reply_t& reply,
                 TitleRead& title) {
    const QByteArray bytes = propertyBytes(reply);
    bool valid = true;
    if (reply.type == connection.atom(X11Atom::Utf8String))
        title.text = decodeUtf8(bytes, valid);
    else if (reply.type == connection.atom(X11Atom::CompoundText))
        title.text = decodeCompoundText(bytes, &valid);
    else {
        // STRING is Latin-1; any other type is read as Latin-1 but we cannot
        // tell whether that is the text its program meant.
        title.text = QString::fromLatin1(bytes);
        valid = reply.type == XCB_ATOM_STRING;
    }
    // bytes_after is what the server held back beyond the limit: a title of 70000 bytes arrives as
    // 65536 with 4464 left, and is not whole.
    title.whole = valid && reply.bytes_after == 0;
}

// Text properties have 8-bit items. A null reply, a missing property and an empty one all fail
// here.
bool hasText(const xcb_get_property_reply_t* reply) {
    return reply && reply->format == 8 && xcb_get_property_value_length(reply) > 0;
}

} // namespace

xcb_get_property_cookie_t requestProperty(X11Connection& connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
    return xcb_get_property(connection.xcb(), 0, window, property, type, 0, maxPropertyLongs);
}

// A length of 0 makes the server send the type without any of the value.
xcb_get_property_cookie_t requestPropertyType(X11Connection& connection, xcb_window_t window,
                                              xcb_atom_t property) {
    return xcb_get_property(connection.xcb(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
}

xcb_atom_t readPropertyType(X11Connection& connection, xcb_get_property_cookie_t cookie) {
    const auto reply = takeReply(connection, cookie);
    return reply ? reply->type : xcb_atom_t{XCB_ATOM_NONE};
}

// Merges the two cases readWindowList keeps apart, a missing property and an empty list.
std::vector<uint32_t> readCardinals(X11Connection& connection, xcb_get_property_cookie_t cookie) {
    return readWindowList(connection, cookie).value_or(std::vector<uint32_t>());
}

std::optional<std::vector<uint32_t>> readWindowList(X11Connection& connection,
                                                    xcb_get_property_cookie_t cookie) {
    const auto reply = takeReply(connection, cookie);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    // The property exists but does not hold 32-bit items, so the result is an empty list, not
    // nullopt. Only the item size is checked, not the type.
    if (reply->format != 32)
        return std::vector<uint32_t>();
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 12 bytes make 3 values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Sends nothing by waiting: the two cookies are stored, and their replies are collected in
// readFirst. One 32-bit item is enough for the transient owner.
void WindowBatch::add(xcb_window_t window) {
    pending_.push_back(
        Pending{window,
                requestProperty(connection_, window, connection_.atom(X11Atom::NetWmName),
                                connection_.atom(X11Atom::Utf8String)),
                xcb_get_property(connection_.xcb(), 0, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                 XCB_ATOM_WINDOW, 0, 1)});
}

void WindowBatch::readFirst() {
    windows_.assign(pending_.size(), WindowRead());
    // Where _NET_WM_NAME gives no title, the text of WM_NAME is asked for as
    // soon as that is known, so the second round trip overlaps the first.
    wmNameTexts_.assign(pending_.size(), std::nullopt);
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        WindowRead& window = windows_[i];
        window.id = p.id;
        const auto netWmName = takeReply(connection_, p.netWmName);
        // A missing property still gets a reply, with type None; no reply at all means that the
        // request failed, which is taken as the window being gone.
        window.gone = !netWmName;
        const std::vector<uint32_t> owner = readCardinals(connection_, p.transientFor);
        // A transient for the root window belongs to its group, not to one window.
        if (!owner.empty() && owner[0] != connection_.root())
            window.owner = owner[0];
        window.title.hasNetWmName = netWmName && netWmName->type != XCB_ATOM_NONE;
        // If the property has another type than the one asked for, the server returns that type
        // and no value, so the title falls through to WM_NAME while hasNetWmName stays true.
        if (hasText(netWmName.get()) && netWmName->type == connection_.atom(X11Atom::Utf8String))
            decodeTitle(connection_, *netWmName, window.title);
        else
            wmNameTexts_[i] =
                requestProperty(connection_, p.id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    }
    // The cookies are used up; clearing them keeps discard from dropping replies that were already
    // taken.
    pending_.clear();
}

std::vector<WindowRead> WindowBatch::readSecond() {
    for (size_t i = 0; i < windows_.size(); ++i) {
        // Slot i belongs to windows_[i]. An empty slot means the title is already known, and
        // wmNameType stays unset.
        if (!wmNameTexts_[i])
            continue;
        const auto wmName = takeReply(connection_, *wmNameTexts_[i]);
        TitleRead& title = windows_[i].title;
        title.wmNameType = wmName ? wmName->type : xcb_atom_t{XCB_ATOM_NONE};
        if (hasText(wmName.get()))
            decodeTitle(connection_, *wmName, title);
    }
    wmNameTexts_.clear();
    // Hands the results over without copying; the next readFirst fills windows_ anew.
    return std::move(windows_);
}

// Tells xcb to throw away replies that nobody will take, which it would otherwise keep for the
// life of the connection. After a complete read both lists are empty and this does nothing, so the
// destructor can call it in either case.
void WindowBatch::discard() {
    for (const Pending& p : pending_) {
        xcb_discard_reply(connection_.xcb(), p.netWmName.sequence);
        xcb_discard_reply(connection_.xcb(), p.transientFor.sequence);
    }
    pending_.clear();
    for (const auto& text : wmNameTexts_)
        if (text)
            xcb_discard_reply(connection_.xcb(), text->sequence);
    wmNameTexts_.clear();
}
