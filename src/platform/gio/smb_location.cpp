/*
 * Splits the path at its backslashes, refuses it as a whole if one part is unfit, then encodes the
 * parts singly and joins them with slashes.
 */
#include "platform/gio/smb_location.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

// A reader of the location resolves "." and ".." whether encoded or not, so
// \\srv\share\..\other would reach another share.
bool isDotSegment(const QString& part) {
    return part == QStringLiteral(".") || part == QStringLiteral("..");
}

bool hasControlCharacter(const QString& part) {
    return std::any_of(part.begin(), part.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString smbLocationOf(const QString& networkPath) {
    if (!networkPath.startsWith(QStringLiteral("\\\\")))
        return QString();
    const QStringList parts = networkPath.mid(2).split(u'\\');
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return QString();
    // Checked before encoding, since percent-encoding leaves dots as they are and would turn a
    // control character into ordinary text.
    if (std::any_of(parts.begin(), parts.end(), [](const QString& part) {
            return isDotSegment(part) || hasControlCharacter(part);
        }))
        return QString();
    QString location =
        QStringLiteral("smb://") + QString::fromLatin1(QUrl::toPercentEncoding(parts[0]));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Doubled backslashes further in leave an empty part too, and are skipped alike.
        if (parts[i].isEmpty())
            continue; // a trailing backslash
        location += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(parts[i]));
    }
    return location;
}
