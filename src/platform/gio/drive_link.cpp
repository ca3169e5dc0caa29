#include "platform/gio/drive_link.h"

#include "platform/gio/connection_codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

bool isDriveName(const QString& localName) {
    return localName.size() == 2 && localName[1] == u':' && localName[0].unicode() < 128 &&
           localName[0].isLetter();
}

int makeDriveLink(const QString& driveFolder, const QString& localName, const QString& target) {
    if (!isDriveName(localName))
        return ConnectionCode::badLocalName;
    if (target.isEmpty() || !QDir().mkpath(driveFolder))
        return ConnectionCode::linkFailed;
    const QString link = driveFolder + u'/' + localName.toLower();
    const QFileInfo existing(link);
    if (existing.exists() && !existing.isSymLink())
        return ConnectionCode::linkFailed; // the user's own drive directory stays
    // Made beside it and renamed over it, so the letter never goes missing.
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    const QByteArray freshName = QFile::encodeName(fresh);
    if (::symlink(QFile::encodeName(target).constData(), freshName.constData()) != 0)
        return ConnectionCode::linkFailed;
    if (std::rename(freshName.constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(fresh);
        return ConnectionCode::linkFailed;
    }
    return ConnectionCode::connected;
}
