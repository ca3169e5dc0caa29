#pragma once

#include <QString>

// Connects a network resource (\\server\resource) to a drive letter ("f:").
class NetworkDrives {
public:
    virtual ~NetworkDrives() = default;
    // Returns 0 on success, another code on failure. The password is cleared
    // by the call, so no copy of it outlives the connection attempt.
    virtual int addConnection(const QString& remotePath, QString& password,
                              const QString& localName) = 0;
};
