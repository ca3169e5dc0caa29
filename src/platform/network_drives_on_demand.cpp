/*
 * Puts off loading the module until a connection is asked for, then forwards each call to the
 * drives it made, or answers with a failure code itself.
 */
#include "platform/network_drives_on_demand.h"

#include "platform/connection_codes.h"
#include "platform/network_drives_module.h"

#include <QtDebug>

NetworkDrivesOnDemand::NetworkDrivesOnDemand(ProgramModules modules, QString driveFolder)
    : modules_(std::move(modules)), driveFolder_(std::move(driveFolder)) {}

NetworkDrivesOnDemand::~NetworkDrivesOnDemand() = default;

void NetworkDrivesOnDemand::addConnection(const QString& remotePath, QString& password,
                                          const QString& localName, Done done) {
    if (NetworkDrives* real = drives()) {
        real->addConnection(remotePath, password, localName, std::move(done));
        return;
    }
    // With no drives to hand the password to, the promise to clear it is kept here, and done runs
    // before this call returns.
    password.fill(QChar(0));
    password.clear();
    done(ConnectionCode::moduleMissing);
}

NetworkDrives* NetworkDrivesOnDemand::drives() {
    if (!tried_) {
        // Set before loading, so that a failed load is neither repeated nor logged again.
        tried_ = true;
        QString error;
        if (auto* module = modules_.load<NetworkDrivesModule>(networkDrivesModuleFile, error))
            drives_ = module->makeNetworkDrives(driveFolder_);
        else
            qWarning().noquote() << error;
    }
    return drives_.get();
}
