/*
 * Sends a desktop notification over D-Bus without blocking, and hands the same title and text to
 * the fallback if it cannot be delivered. A bus that is not connected falls back at once; a failed
 * call does so later, from the event loop.
 */
#include "platform/dbus/dbus_desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString applicationName = QStringLiteral("Tarvio");
const QString iconName = QStringLiteral("dialog-warning");
constexpr int serverDecidesTimeout = -1;
// Long enough for a service that the bus starts on demand.
constexpr int replyTimeoutMs = 10'000;

} // namespace

DbusDesktopNotifications::DbusDesktopNotifications(QDBusConnection bus, Fallback fallback,
                                                   QObject* parent)
    : QObject(parent), bus_(std::move(bus)), fallback_(std::move(fallback)) {}

void DbusDesktopNotifications::notify(const QString& title, const QString& text) {
    if (!bus_.isConnected()) {
        fallBack(title, text);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The order and types must match the signature of Notify. The 0u is an unsigned id that
    // replaces no earlier notification; a plain 0 would go out as a signed integer.
    call << applicationName << 0u << iconName << title << text << QStringList() << QVariantMap()
         << serverDecidesTimeout;
    // The reply is awaited in the event loop, never here: a slow service must
    // not hold up the meter.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, replyTimeoutMs), this);
    // Title and text are captured by value, as the caller's strings may be gone when the reply
    // arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, text](QDBusPendingCallWatcher* finished) {
                // A timeout or a reply of another type counts as an error too.
                if (QDBusPendingReply<uint>(*finished).isError())
                    fallBack(title, text);
                finished->deleteLater();
            });
}

void DbusDesktopNotifications::fallBack(const QString& title, const QString& text) const {
    // With an empty fallback the message is dropped.
    if (fallback_)
        fallback_(title, text);
}
