#include "platform/posix/posix_text_file.h"

#include "platform/durable_file.h"
#include "platform/file_primitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PosixTextFile::PosixTextFile(QString nativePath) : path_(std::move(nativePath)) {}

// Opened without waiting, so that a FIFO or a device in the file's place
// cannot hold up the program; only a regular file (or a link to one) is read.
TextFile::Contents PosixTextFile::read(qint64 maxSize) const {
    const int fd = openRegularFile(path_, O_RDONLY);
    if (fd < 0)
        return {errno == ENOENT ? Found::Nothing : Found::Unreadable, {}};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {Found::Unreadable, {}};
    }
    // Asked for no more than the file holds: a buffer of the largest size
    // allowed for every one of the settings read at start would be wasted.
    const qint64 wanted = std::min(file.size(), maxSize) + 1;
    const QByteArray text = file.read(wanted);
    if (file.error() != QFileDevice::NoError || text.size() > maxSize)
        return {Found::Unreadable, {}};
    return {Found::Text, text};
}

bool PosixTextFile::replace(const QByteArray& text) const {
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    return replaceFileDurably(path_, text);
}
