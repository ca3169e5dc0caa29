#pragma once

#include <QString>
#include <QStringList>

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
    QString toNative(const QString& programPath) const;
    // The program's form of a native path, through the drive whose directory holds
    // it most closely; the native path itself where no drive does.
    QString toProgramForm(const QString& nativePath) const;
    // The drives of the drive folder, as letter and colon, in letter order.
    QStringList drives() const;

private:
    QString driveFolder_;
};
