/*
 * Small POSIX file steps that report failure through errno, or through an error argument in
 * syncFolder. Files are opened through openRegularFile, which turns away whatever is not a regular
 * file, and the two reading functions build on it.
 */
#include "platform/file_primitives.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A write may take only part of the bytes or be interrupted by a signal, so it goes on from where
// the last one stopped.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* next = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing sets no errno, so one is chosen for the caller's message.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        next += written;
        left -= std::size_t(written);
    }
    return true;
}

int openRegularFile(const QString& nativePath, int flags, mode_t mode) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no other end. The type is then checked
    // on the descriptor, so it is that of the very file opened.
    const int fd = ::open(QFile::encodeName(nativePath).constData(),
                          flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool openRegularForReading(const QString& nativePath, QFile& file) {
    const int fd = openRegularFile(nativePath, O_RDONLY);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& nativePath, qint64 maxSize) {
    QFile file;
    if (!openRegularForReading(nativePath, file))
        return std::nullopt;
    // Asked for no more than the file holds, and one byte past the largest size.
    const QByteArray contents = file.read(std::min(file.size(), maxSize) + 1);
    if (file.error() != QFileDevice::NoError) {
        errno = EIO;
        return std::nullopt;
    }
    // With maxSize 100, a file of 250 bytes yields 101 and is refused. An empty file gives an
    // empty array, not nullopt.
    if (contents.size() > maxSize) {
        errno = EFBIG;
        return std::nullopt;
    }
    return contents;
}

bool syncFolder(const QByteArray& nativeFolder, int* error) {
    const int fd = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    // EINVAL and ENOTSUP come from file systems that cannot sync a folder, and count as success.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (error)
        *error = errno;
    ::close(fd);
    return synced;
}
