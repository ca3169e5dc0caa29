/*
 * Looks for a plugin file in an ordered list of folders and returns the root object of the first
 * one found. The error text is written only on failure.
 */
#include "platform/program_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

ProgramModules ProgramModules::besideProgram() {
    const QDir program(QCoreApplication::applicationDirPath());
    // A relative folder is resolved against the program's own folder, not the working directory;
    // cleanPath then folds any ".." steps.
    return ProgramModules(
        {QDir::cleanPath(program.filePath(QStringLiteral(TARVIO_INSTALLED_MODULES))),
         QDir::cleanPath(program.filePath(QStringLiteral(TARVIO_BUILD_MODULES)))});
}

ProgramModules::ProgramModules(QStringList folders) : folders_(std::move(folders)) {}

QObject* ProgramModules::loadObject(const QString& fileName, QString& error) const {
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        // The loader may go: a loaded module stays loaded for the whole run,
        // and loading it again answers the same object.
        QPluginLoader loader(path);
        if (QObject* module = loader.instance())
            return module;
        // A file that is present but does not load ends the search: later folders are not tried,
        // so the error keeps the loader's reason.
        error =
            QStringLiteral("The module %1 cannot be loaded: %2").arg(path, loader.errorString());
        return nullptr;
    }
    error = QStringLiteral("The module %1 is in none of the folders %2.")
                .arg(fileName, folders_.join(QStringLiteral(", ")));
    return nullptr;
}

QString ProgramModules::notOurModule(const QString& fileName) {
    return QStringLiteral("The module %1 is not the one this version of Tarvio needs.")
        .arg(fileName);
}
