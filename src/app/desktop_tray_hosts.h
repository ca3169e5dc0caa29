#pragma once

#include "platform/dbus/dbus_tray_host_watch.h"
#include "platform/x11/x11_tray_manager_watch.h"

// The desktop's trays of either kind: a status-notifier host on the session
// bus, or an XEmbed tray on the X display.
class DesktopTrayHosts : public TrayHosts {
    Q_OBJECT
public:
    explicit DesktopTrayHosts(QObject* parent = nullptr);

    bool present() const override { return statusNotifier_.present() || xembed_.present(); }

private:
    DbusTrayHostWatch statusNotifier_;
    X11TrayManagerWatch xembed_;
};
