#pragma once

#include "platform/network_drives.h"
#include "platform/program_modules.h"

#include <QString>
#include <memory>

// The network drives of the module, loaded at the first connection. Without
// the module every connection answers ConnectionCode::moduleMissing, and the
// reason goes to the log once.
class NetworkDrivesOnDemand : public NetworkDrives {
public:
    NetworkDrivesOnDemand(ProgramModules modules, QString driveFolder);
    ~NetworkDrivesOnDemand() override;

    void addConnection(const QString& remotePath, QString& password, const QString& localName,
                       Done done) override;

private:
    NetworkDrives* drives();

    ProgramModules modules_;
    QString driveFolder_;
    std::unique_ptr<NetworkDrives> drives_;
    bool tried_ = false;
};
