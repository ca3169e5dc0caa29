#include "platform/gio/smb_location.h"

#include <QStringList>
#include <QUrl>

QString smbLocationOf(const QString& networkPath) {
    if (!networkPath.startsWith(QStringLiteral("\\\\")))
        return QString();
    const QStringList parts = networkPath.mid(2).split(u'\\');
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return QString();
    QString location =
        QStringLiteral("smb://") + QString::fromLatin1(QUrl::toPercentEncoding(parts[0]));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue; // a trailing backslash
        location += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(parts[i]));
    }
    return location;
}
