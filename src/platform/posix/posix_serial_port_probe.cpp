#include "platform/posix/posix_serial_port_probe.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file holds the owner's process id: as text ("     1234\n") or, in
// the old binary form, as four bytes in the machine's order.
pid_t lockOwner(const QByteArray& content) {
    bool isNumber = false;
    const int asText = content.trimmed().toInt(&isNumber);
    if (isNumber)
        return asText;
    if (content.size() == static_cast<qsizetype>(sizeof(int32_t))) {
        int32_t binary = 0;
        memcpy(&binary, content.constData(), sizeof binary);
        return binary;
    }
    return 0;
}

bool processLives(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// The names lock files use for a device: its own name ("ttyS0"), and for a
// device in a subfolder of /dev the path below /dev with "_" ("pts_3").
QStringList lockNames(const QString& devicePath) {
    QStringList names{QFileInfo(devicePath).fileName()};
    if (devicePath.startsWith(QStringLiteral("/dev/"))) {
        QString below = devicePath.mid(5);
        if (below.contains(u'/'))
            names << below.replace(u'/', u'_');
    }
    return names;
}

std::optional<struct stat> statOf(const QByteArray& path) {
    struct stat found {};
    if (::stat(path.constData(), &found) != 0)
        return std::nullopt;
    return found;
}

// At most the first 64 bytes: a pid and its padding. A FIFO under the name
// neither blocks the check nor names anyone.
std::optional<QByteArray> readLockFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char content[64];
    ssize_t got = 0;
    do
        got = ::read(fd, content, sizeof content);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    return QByteArray(content, std::max<ssize_t>(got, 0));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool descriptorIsDevice(const QByteArray& descriptorPath, const struct stat& device) {
    struct stat target {};
    return stat(descriptorPath.constData(), &target) == 0 && sameFile(target, device);
}

QByteArray descriptorFolder(const QByteArray& pid) {
    return "/proc/" + pid + "/fd";
}

// The process's descriptor on the device, as far as /proc lets us see.
std::optional<int> descriptorOn(const QByteArray& pid, const struct stat& device) {
    const QByteArray fdFolder = descriptorFolder(pid);
    DIR* folder = opendir(fdFolder.constData());
    if (!folder)
        return std::nullopt; // another user's process: we may not look
    std::optional<int> found;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && descriptorIsDevice(fdFolder + '/' + entry->d_name, device)) {
            found = atoi(entry->d_name);
            break;
        }
    }
    closedir(folder);
    return found;
}

// Another process with the device open, found by looking at every process.
std::optional<PosixSerialPortProbe::Holder> findHolder(const struct stat& device) {
    DIR* processes = opendir("/proc");
    if (!processes)
        return std::nullopt;
    const QByteArray ownPid = QByteArray::number(getpid());
    std::optional<PosixSerialPortProbe::Holder> found;
    while (const dirent* entry = readdir(processes)) {
        const QByteArray name(entry->d_name);
        if (name.isEmpty() || !std::isdigit(static_cast<unsigned char>(name[0])) || name == ownPid)
            continue;
        if (const std::optional<int> fd = descriptorOn(name, device)) {
            found = PosixSerialPortProbe::Holder{static_cast<pid_t>(name.toInt()), *fd};
            break;
        }
    }
    closedir(processes);
    return found;
}

} // namespace

QStringList PosixSerialPortProbe::defaultLockFolders() {
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")};
}

PosixSerialPortProbe::PosixSerialPortProbe(QStringList lockFolders) : lockFolders_(lockFolders) {}

// /dev/serial/by-id/... names a link; locks and descriptors name the device.
// Resolving every link of the path costs a readlink per part of it, so the
// device found is kept with its inode: while the path leads to that same
// node (one stat), it is that device still; a link that now leads elsewhere
// is resolved afresh.
PosixSerialPortProbe::Resolved* PosixSerialPortProbe::resolve(const QString& devicePath) {
    if (resolved_ && resolved_->givenPath == devicePath) {
        const std::optional<struct stat> node = statOf(resolved_->given);
        if (!node)
            return nullptr;
        if (node->st_dev == resolved_->fileSystem && node->st_ino == resolved_->node)
            return &*resolved_;
    }
    resolved_.reset();
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    if (device.isEmpty())
        return nullptr;
    Resolved found;
    found.device = QFile::encodeName(device);
    const std::optional<struct stat> node = statOf(found.device);
    if (!node)
        return nullptr;
    found.givenPath = devicePath;
    found.given = QFile::encodeName(devicePath);
    found.fileSystem = node->st_dev;
    found.node = node->st_ino;
    found.lockNames = lockNames(device);
    resolved_ = std::move(found);
    return &*resolved_;
}

bool PosixSerialPortProbe::canOpen(const QString& devicePath) {
    if (devicePath.isEmpty())
        return false;
    Resolved* resolved = resolve(devicePath);
    if (!resolved || lockedByLivingProcess(*resolved))
        return false;
    const int fd = open(resolved->device.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool idle = true;
    // Root may open a port that another program opened exclusively.
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
        idle = false;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        idle = false;
    else
        flock(fd, LOCK_UN);
    struct stat opened {};
    if (idle && fstat(fd, &opened) == 0)
        idle = !heldByAnotherProcess(opened);
    close(fd);
    return idle;
}

bool PosixSerialPortProbe::heldByAnotherProcess(const struct stat& device) {
    // A port stays with one program for a whole connection: one look at the
    // descriptor found last time spares a walk through every process's.
    if (lastHolder_ && descriptorIsDevice(descriptorFolder(QByteArray::number(lastHolder_->pid)) +
                                              '/' + QByteArray::number(lastHolder_->fd),
                                          device))
        return true;
    lastHolder_ = findHolder(device);
    return lastHolder_.has_value();
}

bool PosixSerialPortProbe::lockedByLivingProcess(Resolved& device) {
    const std::vector<QByteArray>& folders = lockFolders_.toSearch();
    if (device.lockFoldersGeneration != lockFolders_.generation()) {
        device.lockFiles.clear();
        for (const QByteArray& folder : folders)
            for (const QString& name : device.lockNames)
                device.lockFiles.push_back(folder + "/LCK.." + QFile::encodeName(name));
        device.lockFoldersGeneration = lockFolders_.generation();
    }
    for (const QByteArray& lockFile : device.lockFiles) {
        const std::optional<QByteArray> content = readLockFile(lockFile);
        if (content && processLives(lockOwner(*content)))
            return true;
    }
    return false;
}
