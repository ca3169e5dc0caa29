#pragma once

#include <QString>
#include <functional>

// Connects a network resource (\\server\resource) to a drive letter ("f:").
class NetworkDrives {
public:
    virtual ~NetworkDrives() = default;

    // Told the return code: 0 on success, another code on failure.
    using Done = std::function<void(int returnCode)>;

    // Starts the connection and returns; done is called exactly once, from the
    // event loop once the server has answered (or at once, for entries that
    // cannot be connected). The password is cleared by the call, so no copy of
    // it outlives the connection attempt.
    virtual void addConnection(const QString& remotePath, QString& password,
                               const QString& localName, Done done) = 0;
};
