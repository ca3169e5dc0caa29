#pragma once

#include "platform/posix/lock_folders.h"
#include "platform/serial_port_probe.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <vector>

struct stat;

// Probes a serial device without touching its settings. The line counts as
// held when the device cannot be opened (missing, no permission, opened
// exclusively by another program) or when another program holds it: a UUCP
// lock file naming a living process, an advisory lock on the device, or an
// open descriptor of another process. Root may open an exclusive port, so the
// other checks matter there.
class PosixSerialPortProbe : public SerialPortProbe {
public:
    // The folders searched for "LCK..<name>" lock files.
    static QStringList defaultLockFolders();

    explicit PosixSerialPortProbe(QStringList lockFolders = defaultLockFolders());

    bool canOpen(const QString& devicePath) override;
    bool exists(const QString& devicePath) const override { return QFileInfo::exists(devicePath); }

    // A descriptor of another process on the port.
    struct Holder {
        pid_t pid = 0;
        int fd = -1;
    };

private:
    // The device a path led to at the last check, and the lock files that
    // would name it.
    struct Resolved {
        QString givenPath;
        QByteArray given; // native
        QByteArray device;
        dev_t fileSystem = 0;
        ino_t node = 0;
        QStringList lockNames;
        std::vector<QByteArray> lockFiles;
        int lockFoldersGeneration = -1;
    };
    Resolved* resolve(const QString& devicePath);
    bool lockedByLivingProcess(Resolved& device);
    bool heldByAnotherProcess(const struct stat& device);

    LockFolders lockFolders_;
    std::optional<Resolved> resolved_;
    // Where the port was found open at the last check, looked at first.
    std::optional<Holder> lastHolder_;
};
