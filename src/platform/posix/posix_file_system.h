#pragma once

#include "platform/dos_paths.h"
#include "platform/file_system.h"

// The program's files on a POSIX system, through the drive folder of DosPaths.
// A drive letter without a link fails a step as a missing directory would.
class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(DosPaths paths);

    bool appendLine(const QString& path, const QByteArray& line) override;
    // Atomic and refusing, even where another program creates the destination
    // at the same moment.
    bool renameFile(const QString& from, const QString& to) override;
    // Writes a temporary file beside the destination and renames it over, so
    // a failed copy never leaves half a file.
    bool copyFile(const QString& from, const QString& to) override;
    // The name part is a wildcard pattern ("*" and "?"), matched without regard
    // to case; "*.*" matches every name, as it does on DOS. Sorted by name;
    // "." and ".." are left out.
    QStringList matchingEntries(const QString& pattern, EntryKinds kinds) override;
    bool directoryExists(const QString& path) override;

private:
    DosPaths paths_;
};
