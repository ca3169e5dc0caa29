#pragma once

#include "platform/x11/x11_connection.h"

#include <QList>
#include <QString>
#include <vector>

// Batched reads of window properties: every request of a batch is sent before
// the first reply is read, so a batch costs one round trip however long it is.

struct WindowTitleRequests {
    xcb_get_property_cookie_t netWmName{};
    xcb_get_property_cookie_t wmName{};
};

WindowTitleRequests requestTitle(X11Connection& connection, xcb_window_t window);
// The title, or an empty text when the window has none or no longer exists.
QString readTitle(X11Connection& connection, const WindowTitleRequests& requests);
void discardTitle(X11Connection& connection, const WindowTitleRequests& requests);

xcb_get_property_cookie_t requestProperty(X11Connection& connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type);
// The property's 32-bit values; empty when it is missing or of another type.
std::vector<uint32_t> readCardinals(X11Connection& connection, xcb_get_property_cookie_t cookie);
