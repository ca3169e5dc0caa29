#include "platform/x11/x11_window_frames.h"

namespace {

// The Motif window manager hints, as every window manager reads them.
constexpr uint32_t hintFunctions = 1u << 0;
constexpr uint32_t hintDecorations = 1u << 1;
constexpr uint32_t functionMove = 1u << 2;
constexpr uint32_t decorationBorder = 1u << 1;
constexpr uint32_t decorationTitle = 1u << 3;

} // namespace

X11WindowFrames::X11WindowFrames(const QByteArray& displayName) : connection_(displayName) {}

bool X11WindowFrames::titleBarOnly(WindowId window) {
    const xcb_atom_t motifHints = connection_.atom(X11Atom::MotifWmHints);
    if (!connection_.isOpen() || motifHints == XCB_ATOM_NONE || window == noWindow)
        return false;
    connection_.discardEvents();
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {hintFunctions | hintDecorations, functionMove,
                               decorationBorder | decorationTitle, 0, 0};
    // Checked, so the hints are in place before Qt's own connection maps the window.
    return connection_.succeeded(xcb_change_property_checked(
        connection_.xcb(), XCB_PROP_MODE_REPLACE, window, motifHints, motifHints, 32, 5, hints));
}
