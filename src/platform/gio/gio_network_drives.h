#pragma once

#include "platform/network_drives.h"

#include <QString>
#include <chrono>
#include <functional>

// GLib's types, declared here so that this header does not pull GLib into Qt code.
typedef struct _GFile GFile;
typedef struct _GMountOperation GMountOperation;
typedef struct _GCancellable GCancellable;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GError GError;
typedef struct _GObject GObject;

// How a location is mounted and found on disk: GIO's own calls, or in tests
// stand-ins for a server.
struct GioMountCalls {
    using ReadyCallback = void (*)(GObject* source, GAsyncResult* result, void* userData);
    std::function<void(GFile*, GMountOperation*, GCancellable*, ReadyCallback, void*)> start;
    std::function<bool(GFile*, GAsyncResult*, GError**)> finish;
    // The native path of a mounted location, or an empty text.
    std::function<QString(GFile*)> localPath;

    // g_file_mount_enclosing_volume, its finish and g_file_get_path.
    static GioMountCalls real();
};

// Connects \\server\resource by mounting smb://server/resource through GIO
// (GVfs) and making the drive letter a link to the mount's local path (the
// GVfs FUSE folder) in the drive folder. The mount runs on the thread's
// default main context, which the program's event loop runs: the windows stay
// responsive and the tick goes on while a server is slow. The answer comes
// within the timeout as a ConnectionCode (platform/connection_codes.h).
// The password goes only to the mount operation's password request; it is
// never logged, and every copy this class makes is overwritten once the mount
// has answered or timed out.
class GioNetworkDrives : public NetworkDrives {
public:
    explicit GioNetworkDrives(QString driveFolder,
                              std::chrono::milliseconds timeout = std::chrono::seconds(30),
                              GioMountCalls calls = GioMountCalls::real());

    void addConnection(const QString& remotePath, QString& password, const QString& localName,
                       Done done) override;

private:
    QString driveFolder_;
    std::chrono::milliseconds timeout_;
    GioMountCalls calls_;
};
