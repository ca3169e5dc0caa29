// SMB locations from any typed network path: only a path with a server and a
// resource gives a location; it names exactly the typed server, with no user
// and no port, and its parts decode to the typed parts.

#include "fuzz_support.h"
#include "platform/gio/smb_location.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString location = smbLocationOf(path);
    QStringList typed = path.mid(2).split(u'\\');
    const bool wellFormed = path.startsWith(QStringLiteral("\\\\")) && typed.size() >= 2 &&
                            !typed[0].isEmpty() && !typed[1].isEmpty();
    require(location.isEmpty() != wellFormed, "a location exactly for \\\\server\\resource",
            shown(path) + QStringLiteral(" -> ") + location);
    if (!wellFormed)
        return 0;

    static const QRegularExpression safe(
        QStringLiteral("^smb://[A-Za-z0-9._~%-]+(/[A-Za-z0-9._~%-]+)+$"));
    require(safe.match(location).hasMatch(), "every typed character is percent-encoded", location);
    const QUrl url(location);
    require(url.userInfo().isEmpty() && url.port() == -1, "the location has no user and no port",
            location);

    typed.removeAll(QString());
    QStringList decoded = location.mid(6).split(u'/');
    for (QString& part : decoded)
        part = QUrl::fromPercentEncoding(part.toLatin1());
    require(decoded == typed, "the parts decode to the typed parts", shown(path) + u' ' + location);
    return 0;
}
