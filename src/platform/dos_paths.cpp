#include "platform/dos_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool beginsWithDrive(const QString& path) {
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 128;
}

QString driveName(QChar letter) {
    return QString(letter.toLower()) + u':';
}

} // namespace

DosPaths::DosPaths(QString driveFolder) : driveFolder_(std::move(driveFolder)) {}

QString DosPaths::defaultDriveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvio/dosdevices");
}

QString DosPaths::toNative(const QString& programPath) const {
    if (programPath.startsWith(u'/'))
        return programPath;
    if (programPath.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + programPath.mid(1);
    QString rest = programPath;
    rest.replace(u'\\', u'/');
    if (!beginsWithDrive(programPath))
        return rest;
    const QString link = driveFolder_ + u'/' + driveName(programPath[0]);
    if (!QFileInfo(link).isSymLink() && !QFileInfo(link).isDir())
        return QString();
    rest = rest.mid(2);
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    return link + rest;
}

QString DosPaths::toProgramForm(const QString& nativePath) const {
    const QString target = QFileInfo(nativePath).absoluteFilePath();
    QString bestDrive;
    QString bestRoot;
    for (const QString& drive : drives()) {
        QString root = QFileInfo(driveFolder_ + u'/' + drive).canonicalFilePath();
        if (root.isEmpty())
            continue;
        const bool holds =
            target == root || root == QStringLiteral("/") || target.startsWith(root + u'/');
        if (holds && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = drive;
        }
    }
    if (bestDrive.isEmpty())
        return nativePath;
    QString rest = target.mid(bestRoot == QStringLiteral("/") ? 0 : bestRoot.size());
    rest.replace(u'/', u'\\');
    if (!rest.startsWith(u'\\'))
        rest.prepend(u'\\');
    if (nativePath.endsWith(u'/') && !rest.endsWith(u'\\'))
        rest.append(u'\\');
    return bestDrive + rest;
}

QStringList DosPaths::drives() const {
    QStringList names;
    const QDir folder(driveFolder_);
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (name.size() == 2 && beginsWithDrive(name))
            names << name.toLower();
    }
    names.sort();
    names.removeDuplicates();
    return names;
}
