/*
 * Maps a port number counted from 1 to a ttyS device counted from 0.
 */
#include "platform/serial_device.h"

#include <algorithm>

QString serialDevicePath(const QString& comPort) {
    const QString text = comPort.trimmed();
    if (text.startsWith(u'/'))
        return text;
    bool isNumber = false;
    const int port = text.toInt(&isNumber);
    // toInt also accepts a sign: "3" gives /dev/ttyS2, while "+3" is returned as given.
    const bool allDigits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (isNumber && allDigits && port >= 1)
        return QStringLiteral("/dev/ttyS%1").arg(port - 1);
    return comPort;
}
