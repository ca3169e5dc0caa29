#pragma once

#include "platform/state_file.h"

#include <QString>

// One drive map for Tarvio and the Windows programs it starts under Wine: a
// drive folder that is a link to the Wine prefix's dosdevices/ gives every
// letter the same folder for both.

// $WINEPREFIX, else ~/.wine, when it holds a dosdevices/ folder; empty otherwise.
QString winePrefixDirectory();

enum class DriveFolderSetup {
    Ready,         // it was there already, or was made as Tarvio's own
    LinkedToWine,  // first start: the drive folder now is the prefix's dosdevices/
    OwnBesideWine, // Tarvio's own folder, while a Wine prefix has drives of its own
    Failed,        // a link or folder could not be made
};

// Only the first start (no drive folder yet) makes anything. With a prefix the
// drive folder becomes a link to its dosdevices/, where only a missing c: is
// added, the one Wine itself would make; without one Tarvio makes its own
// folder with c: at ownDriveC and z:. Later starts change no file: an existing
// drive folder is never switched, and a link the user removed stays removed,
// in Wine's folder as in Tarvio's own.
DriveFolderSetup setUpDriveFolder(const QString& driveFolder, const QString& ownDriveC,
                                  const QString& winePrefix);

// The message for OwnBesideWine, naming both folders.
QString ownDrivesBesideWineMessage(const QString& driveFolder, const QString& winePrefix);

// Whether the message for OwnBesideWine is due at this start: it is told once
// for the same two folders, and the memory says for which it was told. Told
// now means remembered now. Once the folders are one map, or another prefix
// is in use, the memory is forgotten or replaced, so that the message comes
// again should the situation come back.
bool ownDrivesMessageDue(StateFile& told, DriveFolderSetup setup, const QString& driveFolder,
                         const QString& winePrefix);

// The name of that memory in the program's state folder.
inline const QString ownDrivesToldName = QStringLiteral("own-drives-told");
