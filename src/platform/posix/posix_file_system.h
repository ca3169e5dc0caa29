#pragma once

#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/posix/lock_file.h"

// The program's files on a POSIX system, through the drive folder of DosPaths.
// A drive letter without a link fails a step as a missing directory would.
class PosixFileSystem : public FileSystem {
public:
    // Journals grow by one short line per period; a file far larger is no journal.
    static constexpr qint64 maxCopySize = 256 * 1024 * 1024;

    explicit PosixFileSystem(DosPaths paths, LockWaits lockWaits = {});

    // Only to a regular file (or a link to one), never waiting for a FIFO or a
    // device; true once the line is on the disk. A new journal gets mode 0600.
    bool appendLine(const QString& path, const QByteArray& line) override;
    // A lock file beside the journal: "cost.tvc" has ".cost.tvc.lock", hidden
    // from listings.
    JournalLock lockJournal(const QString& path) override;
    // Both open without waiting and only a regular file (or a link to one).
    std::optional<qint64> fileSize(const QString& path) override;
    std::optional<QByteArray> readAt(const QString& path, qint64 offset, qint64 length) override;
    // Atomic and refusing, even where another program creates the destination
    // at the same moment.
    bool renameFile(const QString& from, const QString& to) override;
    // Replaces the destination in one step (replaceFileDurably), so a failed
    // copy never leaves half a file and keeps the old one. The source must be a
    // regular file of at most maxCopySize bytes.
    bool copyFile(const QString& from, const QString& to) override;
    // The name part is a wildcard pattern ("*" and "?"), matched without regard
    // to case; "*.*" matches every name, as it does on DOS. Sorted by name;
    // "." and ".." are left out.
    QStringList matchingEntries(const QString& pattern, EntryKinds kinds) override;
    bool directoryExists(const QString& path) override;

private:
    DosPaths paths_;
    LockWaits lockWaits_;
};
