#include "platform/wine_drives.h"

#include "platform/drive_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString dosdevices = QStringLiteral("dosdevices");

bool entryExists(const QString& path) {
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

bool sharesWineDrives(const QString& driveFolder, const QString& winePrefix) {
    const QString wine = QFileInfo(winePrefix + u'/' + dosdevices).canonicalFilePath();
    return !wine.isEmpty() && QFileInfo(driveFolder).canonicalFilePath() == wine;
}

// Wine's own c: is the prefix's drive_c; where the prefix lacks the link,
// that is what Wine itself would make. The default data folder lies in c:.
bool completeWineDrives(const QString& driveFolder, const QString& winePrefix) {
    if (!ensureDefaultDrives(driveFolder, winePrefix + QStringLiteral("/drive_c")))
        return false;
    const QString data = driveFolder + QStringLiteral("/c:/data");
    return QFileInfo(data).isDir() || QDir().mkpath(data);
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
    const bool firstStart = !entryExists(driveFolder);
    if (firstStart && !winePrefix.isEmpty()) {
        if (!QDir().mkpath(QFileInfo(driveFolder).path()) ||
            !QFile::link(winePrefix + u'/' + dosdevices, driveFolder))
            return DriveFolderSetup::Failed;
        return completeWineDrives(driveFolder, winePrefix) ? DriveFolderSetup::LinkedToWine
                                                           : DriveFolderSetup::Failed;
    }
    if (!winePrefix.isEmpty() && sharesWineDrives(driveFolder, winePrefix))
        return completeWineDrives(driveFolder, winePrefix) ? DriveFolderSetup::Ready
                                                           : DriveFolderSetup::Failed;
    // A link the user made to some other folder is as good as Tarvio's own.
    const bool own = !firstStart && !QFileInfo(driveFolder).isSymLink();
    if (!ensureDefaultDrives(driveFolder, ownDriveC))
        return DriveFolderSetup::Failed;
    return own && !winePrefix.isEmpty() ? DriveFolderSetup::OwnBesideWine : DriveFolderSetup::Ready;
}

QString ownDrivesBesideWineMessage(const QString& driveFolder, const QString& winePrefix) {
    return QStringLiteral(
               "Tarvio's drives are its own (%1), while the Windows programs it starts under "
               "Wine use the drives of %2/dosdevices: a path such as c:\\data\\tarvio.txt means "
               "another file for them.\n"
               "The README (\"Drives and Wine\") tells how to use one drive map for both.")
        .arg(driveFolder, winePrefix);
}
