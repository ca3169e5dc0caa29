/*
 * Turns the typed entries into a connection request and reports its return code. The work is split
 * in two: assignNetworkDrive() issues the request and clears the password, while the message and
 * the follow-up run in a callback that may come after it has returned.
 */
#include "windows/network_assign.h"

#include <utility>

QString networkPath(const QString& server, const QString& resource) {
    return QStringLiteral("\\\\") + server + u'\\' + resource;
}

// "F:\DATA" gives "F:" and "F" stays "F"; whether the result names a drive is not checked.
QString localDeviceName(const QString& driveLetterText) {
    return driveLetterText.left(2);
}

QString connectionReport(const QString& server, const QString& resource, int returnCode) {
    const QString code =
        (returnCode >= 0 ? QStringLiteral(" ") : QString()) + QString::number(returnCode);
    return QStringLiteral("Connect to ") + server + QStringLiteral(" Resource ") + resource +
           QChar(13) + QStringLiteral("Returncode:") + code;
}

void assignNetworkDrive(NetworkDrives& drives, UserDialogs& dialogs, const NetworkEntries& entries,
                        QString& password, std::function<void(const QString& localName)> then) {
    const QString localName = localDeviceName(entries.driveLetter);
    // Moved, not copied: the caller's text lets go of it before any message
    // box can wait with it.
    QString secret = std::exchange(password, QString());
    // The callback holds copies of the entries and the local name because the caller's may be gone
    // by then. dialogs is held by reference and must outlive the answer.
    drives.addConnection(networkPath(entries.server, entries.resource), secret, localName,
                         [&dialogs, entries, localName, then = std::move(then)](int code) {
                             dialogs.inform(
                                 connectionReport(entries.server, entries.resource, code));
                             // Runs after inform() has returned, whatever the code was; an empty
                             // function is allowed.
                             if (then)
                                 then(localName);
                         });
    // The connector clears it too; this holds for any connector.
    secret.fill(QChar(0));
    secret.clear();
}
