#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service that only records: each Notify as "title: text".
class RecordingNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Registers itself on the connection; registered() says whether it worked.
    explicit RecordingNotificationService(QDBusConnection bus);
    ~RecordingNotificationService() override;

    bool registered() const { return registered_; }

    QStringList received;
    QStringList applicationNames;

public slots:
    uint Notify(const QString& applicationName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    QDBusConnection bus_;
    bool registered_ = false;
    uint lastId_ = 0;
};
