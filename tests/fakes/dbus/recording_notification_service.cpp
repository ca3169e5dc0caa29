/*
 * Puts a recording object on the bus under the desktop's notification name, so that code sending
 * notifications can be checked by what arrived.
 */
#include "fakes/dbus/recording_notification_service.h"

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

RecordingNotificationService::RecordingNotificationService(QDBusConnection bus)
    : bus_(std::move(bus)) {
    // The object comes first, so whoever sees the name can already call it; if that fails, the
    // name is not requested.
    registered_ = bus_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(serviceName);
}

RecordingNotificationService::~RecordingNotificationService() {
    bus_.unregisterService(serviceName);
    bus_.unregisterObject(objectPath);
}

uint RecordingNotificationService::Notify(const QString& applicationName, uint, const QString&,
                                          const QString& summary, const QString& body,
                                          const QStringList&, const QVariantMap&, int) {
    applicationNames << applicationName;
    received << summary + QStringLiteral(": ") + body;
    // Ids count up from 1. The id to replace is ignored, so a replacement also gets a new id and
    // its own record.
    return ++lastId_;
}
