#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_window_reads.h"

// Keys go where the window manager has put the focus; it names that window
// on the root. Without one, the focus may sit on a child of the top-level
// window, which counts as the top-level window itself. A window manager may
// name a new window a moment before the focus reaches it, and XTest keys go
// to the focus: until both agree no window is active, so that keys sent to
// the named window cannot land on the one before.
WindowId X11DesktopWindows::activeWindow() {
    if (!connection_.isOpen())
        return noWindow;
    watch_.takeEvents();
    if (runningWindowManagerCheck() != XCB_WINDOW_NONE &&
        windowManagerSupports(X11Atom::NetActiveWindow)) {
        const std::vector<uint32_t> active =
            readCardinals(connection_, requestProperty(connection_, connection_.root(),
                                                       connection_.atom(X11Atom::NetActiveWindow),
                                                       XCB_ATOM_WINDOW));
        if (active.empty() || active[0] == XCB_WINDOW_NONE)
            return noWindow;
        const xcb_window_t holder = topLevelHoldingFocus();
        return holder != XCB_WINDOW_NONE && holder == rootChildHolding(active[0]) ? active[0]
                                                                                  : noWindow;
    }
    return topLevelHoldingFocus();
}

xcb_window_t X11DesktopWindows::topLevelHoldingFocus() {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error));
    free(error);
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == connection_.root())
        return XCB_WINDOW_NONE;
    return rootChildHolding(focus->focus);
}

xcb_window_t X11DesktopWindows::rootChildHolding(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    // A window tree is shallow; the bound only guards against a broken reply.
    for (int depth = 0; depth < 64; ++depth) {
        xcb_generic_error_t* treeError = nullptr;
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), &treeError));
        free(treeError);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}
