#pragma once

#include "platform/text_file.h"

#include <QString>
#include <memory>

// The section that holds all of the program's settings.
inline const QString settingsSection = QStringLiteral("Tarvio");

// One profile file (info.ini) on disk, read afresh on every read.
//
// A file that is missing or cannot be read gives the defaults. A file that is
// not profile text (it holds a NUL byte, as binary files do), is larger than
// maxFileSize or is no regular file (a FIFO, a device) is treated as unreadable:
// reads give the defaults and writes fail, so such a file is never overwritten.
class SettingsFile {
public:
    static constexpr qint64 maxFileSize = 1024 * 1024;
    // A value is read as its first 127 characters at most; the rest is dropped.
    static constexpr qsizetype maxValueLength = 127;

    // info.ini at a native path.
    explicit SettingsFile(QString path);
    // The file behind a seam; path is the one messages name.
    SettingsFile(QString path, std::shared_ptr<const TextFile> file);

    // $XDG_CONFIG_HOME/tarvio/info.ini, or ~/.config/tarvio/info.ini.
    static QString defaultPath();

    const QString& path() const { return path_; }

    // The value of the key in the section, cut to its first 127 characters; the
    // default where the file, the section or the key is missing.
    QString read(const QString& section, const QString& key, const QString& defaultText) const;

    // Sets the key in the section, creating the folder, the file, the section and
    // the key where they are missing; every other line stays as it was. The file
    // is replaced in one step, so it is either the old or the new text, never a
    // part of one, and it is on the disk when this returns true. A new file is
    // the owner's alone (it holds what the user spends). False when the file could
    // not be read or written (a full disk), or when the names or the value cannot
    // be stored on one line; the file is then unchanged.
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString path_;
    std::shared_ptr<const TextFile> file_;
};

// The profile interface of the rest of the program.
QString readSetting(const QString& section, const QString& key, const QString& defaultText,
                    const SettingsFile& file);
bool writeSetting(const QString& section, const QString& key, const QString& value,
                  const SettingsFile& file);
