/*
 * Writes a bus configuration into a temporary folder, runs dbus-daemon on it and hands out named
 * connections to the address it prints. The socket lies in the same folder. If any step of the
 * start fails, the address stays empty and isRunning() is false.
 */
#include "fakes/dbus/private_session_bus.h"

#include <QFile>

namespace {

const QByteArray configuration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(QByteArray(configuration).replace("@FOLDER@", folder_.path().toUtf8()));
    // Closing flushes the file, which must be complete before the daemon reads it.
    config.close();
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    // The daemon prints its address once it listens.
    while (daemon_.waitForReadyRead(10'000)) {
        const QByteArray line = daemon_.readLine();
        if (line.endsWith('\n')) {
            address_ = QString::fromUtf8(line).trimmed();
            break;
        }
    }
}

// Connections are dropped before their daemon goes. It gets five seconds to end by itself, then is
// killed, and the last wait reaps it.
PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(5'000))
        daemon_.kill();
    daemon_.waitForFinished();
}

// Qt keeps connections by name for the whole process, so a name already in use gives back the
// existing connection. The names are kept for the destructor to disconnect.
QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}
