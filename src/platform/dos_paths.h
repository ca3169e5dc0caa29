#pragma once

#include <QString>
#include <QStringList>

// True when the path begins with a drive letter and a colon ("c:", "F:\\x").
bool beginsWithDriveLetter(const QString& path);
// True for a drive's name alone: a letter and a colon.
bool isDriveName(const QString& name);

// Turns the program's own paths ("c:\data\cost.tvc") into native ones and back.
// A drive letter chooses a directory through the drive folder, in which each
// drive is a symbolic link named by its letter and a colon ("c:").
// A path that begins with "/" or "~/" is native already and kept as it is.
class DosPaths {
public:
    explicit DosPaths(QString driveFolder);

    // $XDG_DATA_HOME/tarvio/dosdevices, or ~/.local/share/tarvio/dosdevices.
    static QString defaultDriveFolder();

    const QString& driveFolder() const { return driveFolder_; }

    // The native path, or an empty text when the path names a drive without a link.
    // Backslashes become slashes and the rest is kept as typed; the letter's case
    // does not matter. A path that begins with a backslash lies on drive c:, the
    // drive a DOS program starts on; a path without a drive stays relative.
    QString toNative(const QString& programPath) const;
    // The program's form of a native path, through the drive whose directory holds
    // it most closely ("c:\data\cost.tvc", a drive root as "c:\"); the native path
    // itself where no drive does. A directory ends in a backslash ("c:\data\")
    // when the native path ends in "/" or names an existing directory.
    QString toProgramForm(const QString& nativePath) const;
    // The program's path for a message, followed by the folder it means on
    // this machine, links resolved and the home folder as "~":
    // "c:\excel\excel.exe (~/.wine/drive_c/excel/excel.exe)". A native or
    // relative path is given as it is.
    QString withNativeFolder(const QString& programPath) const;
    // The drives of the drive folder, as letter and colon, in letter order.
    QStringList drives() const;

private:
    // The entry of the drive folder for the letter, as it is spelt there.
    QString driveEntry(QChar letter) const;

    QString driveFolder_;
};
