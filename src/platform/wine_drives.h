#pragma once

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

// At the first start (no drive folder yet) the drive folder becomes a link to
// the prefix's dosdevices/ where a prefix exists, with c: and z: added there
// if Wine lacks them and the default data folder made inside c:. Without a
// prefix Tarvio makes its own folder with c: at ownDriveC. An existing drive
// folder is never switched; of Wine's links none is changed or removed.
DriveFolderSetup setUpDriveFolder(const QString& driveFolder, const QString& ownDriveC,
                                  const QString& winePrefix);

// The message for OwnBesideWine, naming both folders.
QString ownDrivesBesideWineMessage(const QString& driveFolder, const QString& winePrefix);
