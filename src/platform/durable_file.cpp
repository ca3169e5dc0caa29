/*
 * Replaces a file's contents through a temporary file in the same folder, which keeps the rename
 * within one directory. The helpers report failure through errno, and fail joins its text to the
 * name of the step. Cleanup calls can change errno, so its value is set aside before them and put
 * back afterwards.
 */
#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString* error, const QString& step) {
    if (error)
        *error = QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted call has written nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno; without this the message would show an
            // unrelated earlier error.
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

mode_t modeFor(const QByteArray& path) {
    struct stat existing {};
    // The mask keeps the permission bits, with set-id and sticky, and drops the file type that
    // st_mode also holds.
    if (::stat(path.constData(), &existing) == 0)
        return existing.st_mode & 07777;
    return S_IRUSR | S_IWUSR;
}

bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

} // namespace

bool replaceFileDurably(const QString& nativePath, const QByteArray& contents, QString* error) {
    const QByteArray path = QFile::encodeName(nativePath);
    const QByteArray folder = QFile::encodeName(QFileInfo(nativePath).absolutePath());
    const mode_t mode = modeFor(path);

    // The name is unique to this process; a leftover of an earlier crash of
    // the same process id is simply replaced.
    const QByteArray temporary = path + ".tmp-" + QByteArray::number(qint64(::getpid()));
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create %1").arg(QFile::decodeName(temporary)));

    // The umask may narrow the mode given to open, and a leftover file keeps its old one, so
    // fchmod sets it exactly: 0664 under umask 022 would otherwise end as 0644.
    bool ok = writeAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int failure = errno;
    // A failed close counts, but does not hide the cause of an earlier failure.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        errno = failure;
        return fail(error, QStringLiteral("cannot write %1").arg(nativePath));
    }
    // Comes after the fsync; otherwise a power cut could leave the new name on contents that never
    // reached the disk.
    if (::rename(temporary.constData(), path.constData()) != 0) {
        failure = errno;
        ::unlink(temporary.constData());
        errno = failure;
        return fail(error, QStringLiteral("cannot replace %1").arg(nativePath));
    }
    // The new contents are in place by now; only their survival of a power
    // cut is not assured when this fails.
    if (!syncFolder(folder))
        return fail(error, QStringLiteral("cannot flush the folder of %1").arg(nativePath));
    return true;
}
