#include "platform/posix/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativeBytes(const QString& nativePath) {
    return QFile::encodeName(nativePath);
}

bool writeWhole(int fd, const QByteArray& bytes) {
    for (;;) {
        const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
        if (written == bytes.size())
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool renameRefusing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse in one call: a hard link fails on an
    // existing name just as well.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Splits "c:\data\*.tvc" into its directory ("c:\data\") and name pattern.
std::pair<QString, QString> splitPattern(const QString& pattern) {
    const qsizetype slash = std::max(pattern.lastIndexOf(u'\\'), pattern.lastIndexOf(u'/'));
    if (slash >= 0)
        return {pattern.left(slash + 1), pattern.mid(slash + 1)};
    if (pattern.size() >= 2 && pattern[1] == u':')
        return {pattern.left(2), pattern.mid(2)};
    return {QStringLiteral("."), pattern};
}

} // namespace

PosixFileSystem::PosixFileSystem(DosPaths paths) : paths_(std::move(paths)) {}

bool PosixFileSystem::appendLine(const QString& path, const QByteArray& line) {
    const QString native = paths_.toNative(path);
    if (native.isEmpty())
        return false;
    const int fd =
        ::open(nativeBytes(native).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    const bool written = writeWhole(fd, line);
    // A short write (a full disk) would leave half a line that the next try
    // appends to; take it back.
    if (!written && sized)
        (void)::ftruncate(fd, before.st_size);
    return ::close(fd) == 0 && written;
}

bool PosixFileSystem::renameFile(const QString& from, const QString& to) {
    const QString nativeFrom = paths_.toNative(from);
    const QString nativeTo = paths_.toNative(to);
    if (nativeFrom.isEmpty() || nativeTo.isEmpty())
        return false;
    return renameRefusing(nativeBytes(nativeFrom), nativeBytes(nativeTo));
}

bool PosixFileSystem::copyFile(const QString& from, const QString& to) {
    const QString nativeFrom = paths_.toNative(from);
    const QString nativeTo = paths_.toNative(to);
    if (nativeFrom.isEmpty() || nativeTo.isEmpty())
        return false;
    QFile source(nativeFrom);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile destination(nativeTo);
    if (!destination.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunkSize = 64 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkSize);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            destination.cancelWriting();
            break;
        }
        if (destination.write(chunk) != chunk.size()) {
            destination.cancelWriting();
            break;
        }
    }
    return destination.commit();
}

QStringList PosixFileSystem::matchingEntries(const QString& pattern, EntryKinds kinds) {
    auto [directory, namePattern] = splitPattern(pattern);
    const QString nativeDirectory = paths_.toNative(directory);
    if (nativeDirectory.isEmpty())
        return {};
    if (namePattern.isEmpty() || namePattern == QStringLiteral("*.*"))
        namePattern = QStringLiteral("*");
    QDir::Filters filters = QDir::Files;
    if (kinds == EntryKinds::FilesAndDirectories)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QDir folder(nativeDirectory);
    return folder.entryList(QStringList{namePattern}, filters, QDir::Name | QDir::IgnoreCase);
}

bool PosixFileSystem::directoryExists(const QString& path) {
    const QString native = paths_.toNative(path);
    return !native.isEmpty() && QFileInfo(native).isDir();
}
