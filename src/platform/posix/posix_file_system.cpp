#include "platform/posix/posix_file_system.h"

#include "platform/durable_file.h"
#include "platform/file_primitives.h"
#include "platform/posix/rename_refusing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

QByteArray nativeBytes(const QString& nativePath) {
    return QFile::encodeName(nativePath);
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

// File systems whose files other machines may write too, directly or
// through FUSE (GVfs mounts SMB shares that way).
bool onShare(int fd) {
    struct statfs kind {};
    if (::fstatfs(fd, &kind) != 0)
        return true; // not known: the careful choice
    switch (static_cast<unsigned long>(kind.f_type)) {
    case 0x65735546UL: // FUSE
    case 0x517BUL:     // SMB
    case 0xFE534D42UL: // SMB2
    case 0xFF534D42UL: // CIFS
    case 0x6969UL:     // NFS
        return true;
    default:
        return false;
    }
}

} // namespace

PosixFileSystem::PosixFileSystem(DosPaths paths, LockWaits lockWaits)
    : paths_(std::move(paths)), lockWaits_(lockWaits) {}

bool PosixFileSystem::appendLine(const QString& path, const QByteArray& line) {
    const QString native = paths_.toNative(path);
    if (native.isEmpty())
        return false;
    // A new journal is the owner's alone (mode 0600): it holds what the user spent.
    const int fd = openRegularFile(native, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    // The line counts as written once it is on the disk; a line that is not
    // would be written again later, so it is taken back, as half a line of a
    // short write (a full disk) is, or the next try would append to it. Not
    // on a share: its size as seen here may be behind the server's, and
    // cutting there would take another machine's lines; half a line left
    // there stays a line of its own, as the next one starts on a new line.
    const bool written = writeAll(fd, line) && ::fdatasync(fd) == 0;
    if (!written && sized && !onShare(fd))
        (void)::ftruncate(fd, before.st_size);
    return ::close(fd) == 0 && written;
}

JournalLock PosixFileSystem::lockJournal(const QString& path) {
    const QString native = paths_.toNative(path);
    if (native.isEmpty())
        return {};
    const QFileInfo journal(native);
    const QString lockPath =
        journal.path() + QStringLiteral("/.") + journal.fileName() + QStringLiteral(".lock");
    return takeLockFile(nativeBytes(lockPath), lockWaits_);
}

std::optional<qint64> PosixFileSystem::fileSize(const QString& path) {
    const QString native = paths_.toNative(path);
    if (native.isEmpty())
        return std::nullopt;
    const int fd = openRegularFile(native, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? std::optional<qint64>(0) : std::nullopt;
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0;
    ::close(fd);
    return sized ? std::optional<qint64>(status.st_size) : std::nullopt;
}

std::optional<QByteArray> PosixFileSystem::readAt(const QString& path, qint64 offset,
                                                  qint64 length) {
    const QString native = paths_.toNative(path);
    if (native.isEmpty() || offset < 0 || length < 0)
        return std::nullopt;
    const int fd = openRegularFile(native, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 got = 0;
    while (got < length) {
        const ssize_t read =
            ::pread(fd, bytes.data() + got, std::size_t(length - got), off_t(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (read == 0)
            break;
        got += read;
    }
    ::close(fd);
    bytes.truncate(got);
    return bytes;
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
    const int fd = openRegularFile(nativeFrom, O_RDONLY);
    if (fd < 0)
        return false;
    QFile source;
    if (!source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (source.size() > maxCopySize)
        return false;
    const QByteArray contents = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return replaceFileDurably(nativeTo, contents);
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
