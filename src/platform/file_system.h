#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files the program works on. Paths are in the program's own form
// ("c:\data\cost.tvc"); the implementation turns them into native ones.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    enum class EntryKinds { FilesOnly, FilesAndDirectories };

    // Appends the bytes with one write to the file opened for appending,
    // creating the file where it is missing.
    virtual bool appendLine(const QString& path, const QByteArray& line) = 0;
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
