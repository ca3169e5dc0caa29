#include "platform/posix/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstanceLock::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvio/tarvio.lock");
}

SingleInstanceLock::SingleInstanceLock(QString path) : path_(std::move(path)) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

SingleInstanceLock::Result SingleInstanceLock::unavailable(const char* step) {
    failure_ = QStringLiteral("Tarvio cannot %1 its lock file %2: %3")
                   .arg(QLatin1String(step), path_, QString::fromLocal8Bit(std::strerror(errno)));
    return Result::Unavailable;
}

SingleInstanceLock::Result SingleInstanceLock::folderUnavailable() {
    failure_ = QStringLiteral("Tarvio cannot make the folder of its lock file %1").arg(path_);
    return Result::Unavailable;
}

SingleInstanceLock::Result SingleInstanceLock::tryAcquire() {
    if (fd_ >= 0)
        return Result::Acquired;
    if (!QDir().mkpath(QFileInfo(path_).path()))
        return folderUnavailable();
    // Close-on-exec: the programs this one starts must not inherit the lock and
    // keep it after we end. No-follow: a planted link cannot redirect the file.
    // Read-only is all flock needs, so a write-protected lock file still serves.
    const QByteArray nativePath = QFile::encodeName(path_);
    const int fd =
        ::open(nativePath.constData(),
               O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return unavailable("make");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const Result result = held ? Result::HeldByAnother : unavailable("lock");
        ::close(fd);
        return result;
    }
    fd_ = fd;
    return Result::Acquired;
}
