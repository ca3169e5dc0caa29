#include "platform/state_folder.h"

#include <QDir>

QString stateFolderFile(const QString& name) {
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification asks to ignore relative paths.
    const QString home = !configured.isEmpty() && QDir::isAbsolutePath(configured)
                             ? configured
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return home + QStringLiteral("/tarvio/") + name;
}
