/*
 * Holds one flag, whether a tray host is there, and refreshes it by asking the watcher again at
 * each sign of change. The constructor, the watcher's arrival and the two host signals all lead to
 * askForHost, whose asynchronous answer goes to hostKnown; the watcher's departure goes there
 * directly. askedAt_ numbers the questions, so that late answers cannot overwrite newer knowledge.
 */
#include "platform/dbus/dbus_tray_host_watch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

DbusTrayHostWatch::DbusTrayHostWatch(QDBusConnection bus, QObject* parent)
    : TrayHosts(parent), bus_(std::move(bus)),
      service_(watcherService, bus_,
               QDBusServiceWatcher::WatchForRegistration |
                   QDBusServiceWatcher::WatchForUnregistration) {
    connect(&service_, &QDBusServiceWatcher::serviceRegistered, this,
            &DbusTrayHostWatch::askForHost);
    connect(&service_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Makes an answer still under way from the departed watcher stale; otherwise it could turn
        // the flag on again after the line below cleared it.
        ++askedAt_;
        hostKnown(false);
    });
    // A host that registers with a running watcher is announced by it.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus_.connect(watcherService, watcherPath, watcherService, QLatin1String(signal), this,
                     SLOT(askForHost()));
    askForHost();
}

void DbusTrayHostWatch::askForHost() {
    if (!bus_.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Two signals in quick succession may put questions 4 and 5 under way; answer 4 then finds
    // askedAt_ at 5 and is dropped.
    const quint64 asked = ++askedAt_;
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, asked](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (asked != askedAt_)
                    return;
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // An error reply, as from a bus without a watcher, counts as no host.
                hostKnown(!reply.isError() && reply.value().variant().toBool());
            });
}

void DbusTrayHostWatch::hostKnown(bool there) {
    if (there == hostThere_)
        return;
    hostThere_ = there;
    emit changed();
}
