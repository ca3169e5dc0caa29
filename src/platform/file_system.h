#pragma once

#include "platform/journal_lock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The files the program works on. Paths are in the program's own form
// ("c:\data\cost.tvc"); the implementation turns them into native ones.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    enum class EntryKinds { FilesOnly, FilesAndDirectories };

    // Appends the bytes with one write to the file opened for appending,
    // creating the file where it is missing.
    virtual bool appendLine(const QString& path, const QByteArray& line) = 0;
    // Waits a few seconds at most for the lock that every appending writer of
    // the journal takes, also one on another machine sharing its folder.
    virtual JournalLock lockJournal(const QString& path) = 0;
    // The size of a file in bytes, 0 where there is none; nothing when it
    // cannot be told (not readable, not a regular file).
    virtual std::optional<qint64> fileSize(const QString& path) = 0;
    // Up to length bytes from offset, fewer at the end of the file; empty
    // where there is no file; nothing when it cannot be read.
    virtual std::optional<QByteArray> readAt(const QString& path, qint64 offset, qint64 length) = 0;
    // Renames a file; never replaces an existing destination.
    virtual bool renameFile(const QString& from, const QString& to) = 0;
    // Copies a file, replacing an existing destination.
    virtual bool copyFile(const QString& from, const QString& to) = 0;
    // Names of the entries that match a pattern such as "c:\data\*.tvc"; hidden
    // entries are left out.
    virtual QStringList matchingEntries(const QString& pattern, EntryKinds kinds) = 0;
    // True when the path names an existing directory (through links; "g:\" is
    // the directory that drive g: points at).
    virtual bool directoryExists(const QString& path) = 0;
};
