/*
 * Appends lines to a log and reads back its end. Each call opens and closes the file itself, so
 * only the path is kept between calls. An append succeeds only once its bytes are synced.
 */
#include "platform/posix/posix_line_log.h"

#include "platform/file_primitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixLineLog::PosixLineLog(QString nativePath) : path_(std::move(nativePath)) {}

bool PosixLineLog::append(const QByteArray& lines) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    // Asked before the open, which creates the file and would hide that it is new.
    const bool isNew = !QFileInfo::exists(path_);
    const int fd = openRegularFile(path_, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    const bool written = writeAll(fd, lines) && ::fdatasync(fd) == 0;
    // Only with a known size: before starts zeroed, so cutting to it after a failed fstat would
    // empty the log.
    if (!written && sized)
        (void)::ftruncate(fd, before.st_size);
    const bool closed = ::close(fd) == 0;
    // A new file's name must survive a power cut as its lines do.
    if (written && isNew)
        syncFolder(QFile::encodeName(folder));
    return closed && written;
}

QByteArray PosixLineLog::tail(qsizetype maxBytes) {
    const int fd = openRegularFile(path_, O_RDONLY);
    if (fd < 0)
        return QByteArray();
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArray();
    }
    const qint64 size = file.size();
    // With 10000 bytes and maxBytes 4096, reading starts at 5904, possibly inside a line.
    if (size > maxBytes && !file.seek(size - maxBytes))
        return QByteArray();
    return file.read(maxBytes);
}
