#include "windows/network_assign.h"

QString networkPath(const QString& server, const QString& resource) {
    return QStringLiteral("\\\\") + server + u'\\' + resource;
}

QString localDeviceName(const QString& driveLetterText) {
    return driveLetterText.left(2);
}

QString connectionReport(const QString& server, const QString& resource, int returnCode) {
    const QString code =
        (returnCode >= 0 ? QStringLiteral(" ") : QString()) + QString::number(returnCode);
    return QStringLiteral("Connect to ") + server + QStringLiteral(" Resource ") + resource +
           QChar(13) + QStringLiteral("Returncode:") + code;
}

QString assignNetworkDrive(NetworkDrives& drives, UserDialogs& dialogs,
                           const NetworkEntries& entries, QString& password) {
    const QString localName = localDeviceName(entries.driveLetter);
    const int code =
        drives.addConnection(networkPath(entries.server, entries.resource), password, localName);
    // The connector clears it too; this holds for any connector.
    password.fill(QChar(0));
    password.clear();
    dialogs.inform(connectionReport(entries.server, entries.resource, code));
    return localName;
}
