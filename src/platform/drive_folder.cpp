/*
 * Creates and replaces the symbolic links that stand for drives, under lower-case names.
 * ensureDefaultDrives only fills gaps and takes an entry in either case as present, while mapDrive
 * replaces an existing link.
 */
#include "platform/drive_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {

QString linkPath(const QString& driveFolder, QChar letter) {
    return driveFolder + u'/' + letter.toLower() + u':';
}

bool entryExists(const QString& path) {
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink(); // a dangling link is still the user's link
}

bool driveIsThere(const QString& driveFolder, QChar letter) {
    return entryExists(linkPath(driveFolder, letter)) ||
           entryExists(driveFolder + u'/' + letter.toUpper() + u':');
}

} // namespace

QString defaultDriveCDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvio/drive_c");
}

bool ensureDefaultDrives(const QString& driveFolder, const QString& driveCDirectory) {
    if (!QDir().mkpath(driveFolder))
        return false;
    bool made = true;
    // The directory is made before its link, so a failure there leaves no c: that leads nowhere.
    if (!driveIsThere(driveFolder, u'c'))
        made = QDir().mkpath(driveCDirectory + QStringLiteral("/data")) &&
               QFile::link(driveCDirectory, linkPath(driveFolder, u'c'));
    // made comes last in the condition, so z: is still tried after c: has failed, and the failure
    // is still reported.
    if (!driveIsThere(driveFolder, u'z'))
        made = QFile::link(QStringLiteral("/"), linkPath(driveFolder, u'z')) && made;
    return made;
}

bool mapDrive(const QString& driveFolder, QChar letter, const QString& nativeDirectory) {
    const QChar lower = letter.toLower();
    if (lower < u'a' || lower > u'z' || !QDir::isAbsolutePath(nativeDirectory))
        return false;
    const QString link = linkPath(driveFolder, lower);
    const QFileInfo existing(link);
    // exists() follows links, so isSymLink is what tells a replaceable link from a real file or
    // directory.
    if (existing.exists() && !existing.isSymLink())
        return false;
    if (!QDir().mkpath(driveFolder))
        return false;
    // A new link under a temporary name, renamed over the old one, so the drive
    // never goes missing in between.
    const QString fresh = link + QStringLiteral(".new");
    // QFile::link does not replace an existing file, so a leftover ".new" would make each later
    // attempt fail.
    QFile::remove(fresh);
    if (!QFile::link(nativeDirectory, fresh))
        return false;
    // std::rename replaces the old link itself, not what it points to; QFile::rename would refuse
    // an existing destination.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) !=
        0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}
