#pragma once

#include "platform/dos_paths.h"

#include <QString>

// Makes the drive letter a link to target in the drive folder ("f:", lower
// case). A letter that leads to target already is connected as it is; one
// that is there in any other form (a link elsewhere, even one that leads
// nowhere, a real file or directory) is never replaced. Returns a
// ConnectionCode: connected, badLocalName, localNameInUse or linkFailed.
int makeDriveLink(const QString& driveFolder, const QString& localName, const QString& target);
