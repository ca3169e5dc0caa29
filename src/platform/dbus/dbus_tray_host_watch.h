#pragma once

#include "platform/tray_hosts.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

// A status-notifier host on the session bus: the StatusNotifierWatcher
// service, while it says that a host has registered with it. A watcher
// without a host (a desktop's background service before its panel runs)
// shows no icon, so it does not count until the host comes.
class DbusTrayHostWatch : public TrayHosts {
    Q_OBJECT
public:
    explicit DbusTrayHostWatch(QDBusConnection bus, QObject* parent = nullptr);

    bool present() const override { return hostThere_; }

private slots:
    void askForHost();

private:
    void hostKnown(bool there);

    QDBusConnection bus_;
    QDBusServiceWatcher service_;
    bool hostThere_ = false;
    // Answers to questions asked before the watcher last came or went are stale.
    quint64 askedAt_ = 0;
};
