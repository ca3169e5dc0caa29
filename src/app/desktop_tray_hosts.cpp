/*
 * Joins two tray watches into one by passing on the changed signal of either.
 */
#include "app/desktop_tray_hosts.h"

DesktopTrayHosts::DesktopTrayHosts(QObject* parent)
    : TrayHosts(parent), statusNotifier_(QDBusConnection::sessionBus()) {
    connect(&statusNotifier_, &TrayHosts::changed, this, &TrayHosts::changed);
    connect(&xembed_, &TrayHosts::changed, this, &TrayHosts::changed);
}
