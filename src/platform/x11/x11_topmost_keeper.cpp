#include "platform/x11/x11_topmost_keeper.h"

#include <QSocketNotifier>

X11TopmostKeeper::X11TopmostKeeper(const QByteArray& displayName, xcb_window_t window)
    : connection_(displayName), window_(window) {
    if (!connection_.isOpen())
        return;
    // Each client has its own event mask on a window, so this leaves the
    // program's own selection on its window alone.
    const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    watching_ = connection_.succeeded(
        xcb_change_window_attributes_checked(connection_.xcb(), window_, XCB_CW_EVENT_MASK, &mask));
    if (!watching_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_.xcb()),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readEvents(); });
}

X11TopmostKeeper::~X11TopmostKeeper() = default;

bool X11TopmostKeeper::raise() {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    return connection_.succeeded(xcb_configure_window_checked(
        connection_.xcb(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above));
}

void X11TopmostKeeper::readEvents() {
    bool covered = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.xcb())) {
        if ((event->response_type & 0x7f) == XCB_VISIBILITY_NOTIFY) {
            const auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(event);
            covered =
                visibility->window == window_ && visibility->state != XCB_VISIBILITY_UNOBSCURED;
        }
        free(event);
    }
    if (xcb_connection_has_error(connection_.xcb())) {
        notifier_->setEnabled(false);
        return;
    }
    if (covered) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_.xcb(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection_.xcb());
    }
}
