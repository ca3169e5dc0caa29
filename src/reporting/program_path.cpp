/*
 * Works on the text of directory paths, telling drive paths with backslashes from native ones with
 * slashes. normalizedDirectory gives the common spelling, and parentDirectory puts its input
 * through it first, so it takes a trailing separator or a "..", whereas joinPath uses its
 * directory as given.
 */
#include "reporting/program_path.h"

#include <QDir>

namespace {

QChar separatorOf(const QString& path) {
    return isNativePath(path) ? u'/' : u'\\';
}

} // namespace

bool isNativePath(const QString& path) {
    return path.startsWith(u'/') || path.startsWith(QStringLiteral("~/"));
}

QString driveOf(const QString& path) {
    return beginsWithDriveLetter(path) ? path.left(2).toLower() : QString();
}

QString driveRoot(const QString& drive) {
    return drive.left(2).toLower() + u'\\';
}

QString normalizedDirectory(const QString& path) {
    if (path.isEmpty())
        return QString();
    if (!beginsWithDriveLetter(path))
        return QDir::cleanPath(path);
    // Resolve the rest as an absolute path below the drive's root, so that ".."
    // can never climb out of the drive.
    QString rest = path.mid(2);
    rest.replace(u'\\', u'/');
    // The added slash makes "C:data\..\costs" absolute as well: "/data/../costs" becomes "/costs"
    // and in the end "c:\costs".
    rest = QDir::cleanPath(u'/' + rest);
    if (rest.startsWith(QStringLiteral("/..")))
        rest = QStringLiteral("/");
    rest.replace(u'/', u'\\');
    return driveOf(path) + rest;
}

QString parentDirectory(const QString& directory) {
    const QString clean = normalizedDirectory(directory);
    const QChar separator = separatorOf(clean);
    const qsizetype last = clean.lastIndexOf(separator);
    if (last < 0 || last == clean.size() - 1)
        return QString(); // a root, or a relative name with nothing above it
    // "c:\data" has its last separator at 2 and keeps it, giving "c:\", while "c:\data\old" is cut
    // before the one at 7, giving "c:\data".
    const bool parentIsRoot = beginsWithDriveLetter(clean) ? last == 2 : last == 0;
    return clean.left(parentIsRoot ? last + 1 : last);
}

QString joinPath(const QString& directory, const QString& name) {
    const QChar separator = separatorOf(directory);
    if (directory.endsWith(separator))
        return directory + name;
    return directory + separator + name;
}
