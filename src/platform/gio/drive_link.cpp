/*
 * Connects a drive letter to a directory, or reports why not, leaving any entry already there
 * untouched. An existing entry is only compared with the target; a free letter goes on to
 * mapDrive.
 */
#include "platform/gio/drive_link.h"

#include "platform/connection_codes.h"
#include "platform/drive_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of the letter in either case, as DosPaths reads it.
QString existingEntry(const QString& driveFolder, QChar letter) {
    for (const QChar spelt : {letter.toLower(), letter.toUpper()}) {
        const QFileInfo entry(driveFolder + u'/' + spelt + u':');
        if (entry.exists() || entry.isSymLink())
            return entry.filePath();
    }
    return QString();
}

bool leadsTo(const QString& entry, const QString& target) {
    const QFileInfo info(entry);
    if (!info.isSymLink())
        return false;
    // Comparing the text first recognises the link even while its target cannot be reached.
    if (info.symLinkTarget() == QDir::cleanPath(target))
        return true;
    const QString canonical = info.canonicalFilePath();
    // Two paths that do not exist both have an empty canonical form and would otherwise count as
    // equal.
    return !canonical.isEmpty() && canonical == QFileInfo(target).canonicalFilePath();
}

} // namespace

int makeDriveLink(const QString& driveFolder, const QString& localName, const QString& target) {
    if (!isDriveName(localName))
        return ConnectionCode::badLocalName;
    if (target.isEmpty())
        return ConnectionCode::linkFailed;
    const QString entry = existingEntry(driveFolder, localName[0]);
    if (!entry.isEmpty())
        return leadsTo(entry, target) ? ConnectionCode::connected : ConnectionCode::localNameInUse;
    // mapDrive would replace a link, so it may run only once existingEntry has found neither
    // spelling.
    return mapDrive(driveFolder, localName[0], target) ? ConnectionCode::connected
                                                       : ConnectionCode::linkFailed;
}
