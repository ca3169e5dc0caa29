#pragma once

#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications) on the session bus. Where the service is not
// there, or refuses the message, the message goes to the fallback instead.
class DbusDesktopNotifications : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    using Fallback = std::function<void(const QString& title, const QString& text)>;

    explicit DbusDesktopNotifications(QDBusConnection bus, Fallback fallback = {},
                                      QObject* parent = nullptr);

    void notify(const QString& title, const QString& text) override;
    void setFallback(Fallback fallback) { fallback_ = std::move(fallback); }

private:
    void fallBack(const QString& title, const QString& text) const;

    QDBusConnection bus_;
    Fallback fallback_;
};
