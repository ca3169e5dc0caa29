/*
 * Translates between drive-letter paths and native ones by reading the links of the drive folder
 * anew at each call, so a changed link counts at once. toNative works on the text and goes through
 * the drive's link without resolving it, while toProgramForm resolves the path and looks for the
 * drive whose root holds it most closely. withNativeFolder builds on toNative to explain a path in
 * a message. The drive folder's path is the only state.
 */
#include "platform/dos_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString driveName(QChar letter) {
    return QString(letter.toLower()) + u':';
}

const QString rootDrive = QStringLiteral("c:");

// The canonical form of an absolute path whose end may not exist yet: the
// existing part with its links resolved, followed by the rest as given.
QString resolvedPath(const QString& absolute) {
    QString existing = absolute;
    QStringList rest;
    while (true) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            rest.prepend(canonical);
            // Joining after a canonical "/" gives a doubled slash, which cleanPath removes.
            return QDir::cleanPath(rest.join(u'/'));
        }
        // Climbs until something exists. For /mnt/a/new/x.tvc with only /mnt/a there, rest becomes
        // "x.tvc", then "new", "x.tvc", and the canonical /mnt/a goes in front.
        const QString parent = QFileInfo(existing).path();
        // The root is its own parent, so this ends the loop when nothing on the way could be
        // resolved.
        if (parent == existing)
            return absolute;
        rest.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
}

// "rest" below a drive root, in the program's form: "\data\cost.tvc", or "\".
QString programRest(const QString& rest) {
    QString text = rest;
    text.replace(u'/', u'\\');
    if (!text.startsWith(u'\\'))
        text.prepend(u'\\');
    return text;
}

bool pathUnder(const QString& path, const QString& root) {
    // The added slash keeps /data2 from counting as below /data. The root needs its own case,
    // because "//" would match no clean path.
    return path == root || root == QStringLiteral("/") || path.startsWith(root + u'/');
}

} // namespace

bool beginsWithDriveLetter(const QString& path) {
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter();
}

bool isDriveName(const QString& name) {
    return name.size() == 2 && beginsWithDriveLetter(name);
}

DosPaths::DosPaths(QString driveFolder) : driveFolder_(std::move(driveFolder)) {}

QString DosPaths::defaultDriveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvio/dosdevices");
}

QString DosPaths::driveEntry(QChar letter) const {
    // Lower case is tried first, so "c:" wins where "C:" exists beside it. A link that leads
    // nowhere is returned too.
    for (const QString& name :
         {QString(letter.toLower()) + u':', QString(letter.toUpper()) + u':'}) {
        const QFileInfo entry(driveFolder_ + u'/' + name);
        if (entry.isSymLink() || entry.isDir())
            return entry.filePath();
    }
    return QString();
}

QString DosPaths::toNative(const QString& programPath) const {
    if (programPath.startsWith(u'/'))
        return programPath;
    if (programPath.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + programPath.mid(1);
    QString path = programPath;
    path.replace(u'\\', u'/');
    // Only a path typed with a leading backslash gets here with a slash in front, since native
    // ones have returned above: "\data" becomes "c:/data".
    if (path.startsWith(u'/'))
        path.prepend(rootDrive);
    else if (!beginsWithDriveLetter(path))
        return path;
    const QString link = driveEntry(path[0]);
    if (link.isEmpty())
        return QString();
    QString rest = path.mid(2);
    // "c:data" is read as "c:/data"; a drive has no current folder of its own here.
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return link + rest;
}

QString DosPaths::withNativeFolder(const QString& programPath) const {
    const bool onADrive = beginsWithDriveLetter(programPath) || programPath.startsWith(u'\\');
    if (!onADrive)
        return programPath;
    const QString native = toNative(programPath);
    if (native.isEmpty())
        return QStringLiteral("%1 (drive %2 is not linked to a folder)")
            .arg(programPath,
                 beginsWithDriveLetter(programPath) ? driveName(programPath[0]) : rootDrive);
    // Through the drive's link even where it leads nowhere yet.
    const QString link = driveEntry(beginsWithDriveLetter(programPath) ? programPath[0] : u'c');
    const QFileInfo entry(link);
    // Cuts the link's own path off native and puts the link's target in its place, so the message
    // shows the real folder instead of the drive folder.
    const QString base = entry.isSymLink() ? entry.symLinkTarget() : link;
    QString meant = resolvedPath(QDir::cleanPath(base + native.mid(link.size())));
    const QString home = QDir::homePath();
    if (meant == home || meant.startsWith(home + u'/'))
        meant = u'~' + meant.mid(home.size());
    return QStringLiteral("%1 (%2)").arg(programPath, meant);
}

QString DosPaths::toProgramForm(const QString& nativePath) const {
    if (nativePath.isEmpty())
        return nativePath;
    const QString absolute = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
    // Asks the path as given, because cleanPath has already dropped a final slash from absolute.
    const bool isDirectory = nativePath.endsWith(u'/') || QFileInfo(nativePath).isDir();
    const auto finish = [isDirectory](const QString& drive, const QString& rest) {
        QString text = drive + programRest(rest);
        if (isDirectory && !text.endsWith(u'\\'))
            text.append(u'\\');
        return text;
    };

    // A path through the drive folder itself, as toNative gives it.
    const QString folder = QDir::cleanPath(QFileInfo(driveFolder_).absoluteFilePath());
    // Checked before any link is resolved, so that the path keeps the letter it names even where
    // two drives share a directory. "f:/x" inside the drive folder gives "f:\x".
    if (absolute.startsWith(folder + u'/')) {
        const QString inside = absolute.mid(folder.size() + 1);
        const QString first = inside.section(u'/', 0, 0);
        if (first.size() == 2 && beginsWithDriveLetter(first) && !driveEntry(first[0]).isEmpty())
            return finish(driveName(first[0]), inside.mid(2));
    }

    const QString target = resolvedPath(absolute);
    QString bestDrive;
    QString bestRoot;
    for (const QString& drive : drives()) {
        const QString root = QFileInfo(driveEntry(drive[0])).canonicalFilePath();
        // A drive whose link leads nowhere has no canonical path and can hold nothing.
        if (root.isEmpty() || !pathUnder(target, root))
            continue;
        // With c: on /srv/c and z: on /, the target /srv/c/data/x lies under both; the longer root
        // wins and gives "c:\data\x". Between equal roots the first letter stays.
        if (bestDrive.isEmpty() || root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = drive;
        }
    }
    if (bestDrive.isEmpty())
        return nativePath;
    return finish(bestDrive, target.mid(bestRoot == QStringLiteral("/") ? 0 : bestRoot.size()));
}

QStringList DosPaths::drives() const {
    QStringList names;
    const QDir folder(driveFolder_);
    // QDir::System is needed for links that lead nowhere, which the listing would otherwise leave
    // out.
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (name.size() == 2 && beginsWithDriveLetter(name) && (entry.isSymLink() || entry.isDir()))
            names << name.toLower();
    }
    names.sort();
    // Entries "c:" and "C:" have both become "c:" by now and count as one drive.
    names.removeDuplicates();
    return names;
}
