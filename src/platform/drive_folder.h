#pragma once

#include "platform/dos_paths.h"

#include <QChar>
#include <QString>

// Making the drive links of the drive folder (see DosPaths).

// $XDG_DATA_HOME/tarvio/drive_c, the directory that drive c: first points at.
QString defaultDriveCDirectory();

// Makes the links that are missing: "c:" to driveCDirectory, which is made with
// the folder "data" inside it so that the default data directory exists, and
// "z:" to "/". A link that is there already is left as it is, even where it
// points nowhere. False when a link could not be made.
bool ensureDefaultDrives(const QString& driveFolder = DosPaths::defaultDriveFolder(),
                         const QString& driveCDirectory = defaultDriveCDirectory());

// Points the drive at a native directory, replacing the drive's earlier link in
// one step. False for a letter outside a to z, a directory that is not an
// absolute path, or a drive entry that is a real directory or file rather than
// a link (it is never removed).
bool mapDrive(const QString& driveFolder, QChar letter, const QString& nativeDirectory);
