#include "platform/x11/x11_window_frames.h"

#include <cstring>

namespace {

// The Motif window manager hints, as every window manager reads them.
constexpr uint32_t hintFunctions = 1u << 0;
constexpr uint32_t hintDecorations = 1u << 1;
constexpr uint32_t functionMove = 1u << 2;
constexpr uint32_t decorationBorder = 1u << 1;
constexpr uint32_t decorationTitle = 1u << 3;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

X11WindowFrames::X11WindowFrames(const QByteArray& displayName) : connection_(displayName) {
    if (connection_.isOpen())
        motifHints_ = internAtom(connection_.xcb(), "_MOTIF_WM_HINTS");
}

bool X11WindowFrames::titleBarOnly(WindowId window) {
    if (!connection_.isOpen() || motifHints_ == XCB_ATOM_NONE || window == noWindow)
        return false;
    connection_.discardEvents();
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {hintFunctions | hintDecorations, functionMove,
                               decorationBorder | decorationTitle, 0, 0};
    // Checked, so the hints are in place before Qt's own connection maps the window.
    return connection_.succeeded(xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, motifHints_, motifHints_, 32, 5, hints));
}
