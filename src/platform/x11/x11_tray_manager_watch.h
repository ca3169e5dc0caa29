#pragma once

#include "platform/tray_hosts.h"
#include "platform/x11/x11_connection.h"

#include <QSocketNotifier>
#include <memory>

// An XEmbed tray on the X display: the owner of the screen's
// _NET_SYSTEM_TRAY_S<n> selection. A tray that starts announces itself with
// a MANAGER message on the root window; one that ends destroys the window
// that owned the selection. Both reach us on a connection of our own, so the
// watch costs nothing while nothing changes.
class X11TrayManagerWatch : public TrayHosts {
    Q_OBJECT
public:
    // An empty name means $DISPLAY.
    explicit X11TrayManagerWatch(const QByteArray& displayName = QByteArray(),
                                 QObject* parent = nullptr);
    ~X11TrayManagerWatch() override;

    bool present() const override { return owner_ != XCB_WINDOW_NONE; }

private:
    void readEvents();
    void findOwner();

    X11Connection connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
};
