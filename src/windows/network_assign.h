#pragma once

#include "platform/network_drives.h"
#include "platform/user_dialogs.h"

#include <QString>
#include <functional>

// The entries of the network window, as typed.
struct NetworkEntries {
    QString server;
    QString resource;
    QString driveLetter; // "F:"; only the first two characters count
};

// \\server\resource, whatever the parts are (empty ones included).
QString networkPath(const QString& server, const QString& resource);
// The first two characters of the drive letter text, or all of it when shorter.
QString localDeviceName(const QString& driveLetterText);
// "Connect to SRV1 Resource DATA\rReturncode: 0"; a negative code keeps its
// minus sign in place of the leading space.
QString connectionReport(const QString& server, const QString& resource, int returnCode);

// The "Assign" press: connects the entries as typed; once the connection has
// answered, reports the return code in a message box and hands on the local
// name, which the reporting window's drive list is switched to (whether or
// not the connection succeeded). The password is cleared before this returns.
void assignNetworkDrive(NetworkDrives& drives, UserDialogs& dialogs, const NetworkEntries& entries,
                        QString& password, std::function<void(const QString& localName)> then);
