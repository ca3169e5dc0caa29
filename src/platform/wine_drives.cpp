#include "platform/wine_drives.h"

#include "platform/drive_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString dosdevices = QStringLiteral("dosdevices");

bool entryExists(const QString& path) {
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink(); // a dangling link is still the user's link
}

bool sharesWineDrives(const QString& driveFolder, const QString& winePrefix) {
    const QString wine = QFileInfo(winePrefix + u'/' + dosdevices).canonicalFilePath();
    return !wine.isEmpty() && QFileInfo(driveFolder).canonicalFilePath() == wine;
}

// Without c: Wine itself would not start a program; it makes the link as
// "../drive_c", relative, so that the prefix can be moved. Every other letter
// is the user's choice: z: in particular may have been removed on purpose.
bool addMissingWineDriveC(const QString& wineDrives) {
    if (entryExists(wineDrives + QStringLiteral("/c:")) ||
        entryExists(wineDrives + QStringLiteral("/C:")))
        return true;
    return QFile::link(QStringLiteral("../drive_c"), wineDrives + QStringLiteral("/c:"));
}

DriveFolderSetup linkToWine(const QString& driveFolder, const QString& winePrefix) {
    const QString wineDrives = winePrefix + u'/' + dosdevices;
    if (!QDir().mkpath(QFileInfo(driveFolder).path()) || !QFile::link(wineDrives, driveFolder))
        return DriveFolderSetup::Failed;
    if (!addMissingWineDriveC(wineDrives))
        return DriveFolderSetup::Failed;
    // The default journal folder c:\data\ must be there for the first Save
    // to write; made once, with the link, and never again after.
    // Only inside a c: that leads somewhere: never a folder in the drive map.
    const QDir driveC(wineDrives + QStringLiteral("/c:"));
    if (driveC.exists())
        driveC.mkdir(QStringLiteral("data"));
    return DriveFolderSetup::LinkedToWine;
}

QByteArray situation(const QString& driveFolder, const QString& winePrefix) {
    return (driveFolder + u'\n' + winePrefix + u'\n').toUtf8();
}

} // namespace

QString winePrefixDirectory() {
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QStringLiteral("/.wine");
    prefix = QDir::cleanPath(prefix);
    return QFileInfo(prefix + u'/' + dosdevices).isDir() ? prefix : QString();
}

DriveFolderSetup setUpDriveFolder(const QString& driveFolder, const QString& ownDriveC,
                                  const QString& winePrefix) {
    if (!entryExists(driveFolder)) {
        if (!winePrefix.isEmpty())
            return linkToWine(driveFolder, winePrefix);
        return ensureDefaultDrives(driveFolder, ownDriveC) ? DriveFolderSetup::Ready
                                                           : DriveFolderSetup::Failed;
    }
    // A link the user made to some other folder is as good as Tarvio's own.
    const bool own = !QFileInfo(driveFolder).isSymLink();
    if (own && !winePrefix.isEmpty() && !sharesWineDrives(driveFolder, winePrefix))
        return DriveFolderSetup::OwnBesideWine;
    return DriveFolderSetup::Ready;
}

QString ownDrivesBesideWineMessage(const QString& driveFolder, const QString& winePrefix) {
    return QStringLiteral(
               "Tarvio's drives are its own (%1), while the Windows programs it starts under "
               "Wine use the drives of %2/dosdevices: a path such as c:\\data\\tarvio.txt means "
               "another file for them.\n"
               "The README (\"Drives and Wine\") tells how to use one drive map for both.")
        .arg(driveFolder, winePrefix);
}

bool ownDrivesMessageDue(StateFile& told, DriveFolderSetup setup, const QString& driveFolder,
                         const QString& winePrefix) {
    const std::optional<QByteArray> remembered = told.read();
    if (setup != DriveFolderSetup::OwnBesideWine) {
        if (remembered)
            told.remove();
        return false;
    }
    const QByteArray now = situation(driveFolder, winePrefix);
    if (remembered == now)
        return false;
    // Not remembered (a full disk): told again at the next start, which is
    // better than never.
    told.replace(now);
    return true;
}
