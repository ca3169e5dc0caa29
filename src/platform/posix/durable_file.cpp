/*
 * Replaces a file so that its name leads to either the old contents or the complete new ones. The
 * contents go to a temporary file beside the target, are synced to disk, and only then take over
 * the name by a rename; syncing the folder last makes the rename itself last. Until the rename the
 * target is untouched, and a failure lets the TemporaryFile destructor remove what was begun.
 */
#include "platform/durable_file.h"

#include "platform/file_primitives.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a chain of links ends at, as a text editor saving through the link
// would write it; the path itself where it is no link.
QString finalTarget(const QString& path) {
    QFileInfo target(path);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    // A chain still unresolved after 40 links, such as a loop, falls back to the path as given.
    return target.isSymLink() ? path : target.filePath();
}

QString failure(const char* step, const QString& path, int error) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(error)));
}

// The mode the new file gets: that of the file it replaces, or owner-only.
mode_t modeFor(const QByteArray& target) {
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0600;
}

class TemporaryFile {
public:
    // For /data/info.ini the name is /data/.info.ini.XXXXXX, with the X's filled in by mkostemp. A
    // rename works only within one file system, hence the same folder.
    explicit TemporaryFile(const QString& target) {
        const QFileInfo info(target);
        name_ = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() +
                                  QStringLiteral(".XXXXXX"));
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    bool close() {
        // The descriptor is forgotten even if closing fails, so that the destructor does not close
        // it a second time.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void markRenamed() { renamed_ = true; }

private:
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};

} // namespace

bool replaceFileDurably(const QString& nativePath, const QByteArray& contents, QString* error) {
    const QString target = finalTarget(nativePath);
    const QByteArray targetName = QFile::encodeName(target);
    const auto fail = [error](const char* step, const QString& path) {
        if (error)
            *error = failure(step, path, errno);
        return false;
    };

    TemporaryFile temporary(target);
    if (temporary.fd() < 0)
        return fail("cannot create a file beside", target);
    // Unlike a mode given at creation, fchmod is not narrowed by the umask.
    if (::fchmod(temporary.fd(), modeFor(targetName)) != 0)
        return fail("cannot set the mode of", target);
    if (!writeAll(temporary.fd(), contents))
        return fail("cannot write", target);
    if (::fsync(temporary.fd()) != 0)
        return fail("cannot write", target);
    if (!temporary.close())
        return fail("cannot write", target);
    if (::rename(temporary.name().constData(), targetName.constData()) != 0)
        return fail("cannot replace", target);
    // From here on the temporary name is gone, and the destructor must not unlink it.
    temporary.markRenamed();

    int directoryError = 0;
    // A failure here returns false although the new contents are already in place.
    if (!syncFolder(QFile::encodeName(QFileInfo(target).path()), &directoryError)) {
        errno = directoryError;
        return fail("cannot write the folder of", target);
    }
    return true;
}
