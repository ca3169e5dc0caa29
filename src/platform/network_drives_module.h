#pragma once

#include "platform/network_drives.h"

#include <QString>
#include <QtPlugin>
#include <memory>

// The module that connects network drives through GIO (platform/gio).
class NetworkDrivesModule {
public:
    virtual ~NetworkDrivesModule() = default;

    // Network drives whose letters are links in driveFolder.
    virtual std::unique_ptr<NetworkDrives> makeNetworkDrives(const QString& driveFolder) = 0;
};

inline const QString networkDrivesModuleFile = QStringLiteral("tarvio_network_drives.so");

#define TARVIO_NETWORK_DRIVES_MODULE_IID "io.github.tarvio.Tarvio.NetworkDrivesModule/1"
Q_DECLARE_INTERFACE(NetworkDrivesModule, TARVIO_NETWORK_DRIVES_MODULE_IID)
