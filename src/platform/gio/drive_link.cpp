#include "platform/gio/drive_link.h"

#include "platform/drive_folder.h"
#include "platform/gio/connection_codes.h"

int makeDriveLink(const QString& driveFolder, const QString& localName, const QString& target) {
    if (!isDriveName(localName))
        return ConnectionCode::badLocalName;
    if (target.isEmpty())
        return ConnectionCode::linkFailed;
    return mapDrive(driveFolder, localName[0], target) ? ConnectionCode::connected
                                                       : ConnectionCode::linkFailed;
}
