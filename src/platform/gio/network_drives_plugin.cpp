// The network drives module: GioNetworkDrives and GIO, loaded by the program
// when "Assign" is first pressed.

#include "platform/gio/gio_network_drives.h"
#include "platform/network_drives_module.h"

#include <QObject>

namespace {

class NetworkDrivesPlugin : public QObject, public NetworkDrivesModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVIO_NETWORK_DRIVES_MODULE_IID)
    Q_INTERFACES(NetworkDrivesModule)
public:
    std::unique_ptr<NetworkDrives> makeNetworkDrives(const QString& driveFolder) override {
        return std::make_unique<GioNetworkDrives>(driveFolder);
    }
};

} // namespace

#include "network_drives_plugin.moc"
