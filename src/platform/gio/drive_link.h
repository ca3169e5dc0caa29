#pragma once

#include "platform/dos_paths.h"

#include <QString>

// Makes the drive letter a link to target in the drive folder ("f:", lower
// case), replacing a link of that letter but never a real file or directory.
// Returns a ConnectionCode: connected, badLocalName or linkFailed.
int makeDriveLink(const QString& driveFolder, const QString& localName, const QString& target);
