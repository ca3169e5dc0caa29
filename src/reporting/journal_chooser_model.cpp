#include "reporting/journal_chooser_model.h"

#include "reporting/program_path.h"

#include <QDir>
#include <QFileInfo>

JournalChooserModel::JournalChooserModel(const DosPaths& paths,
                                         std::function<QString()> currentDirectory)
    : paths_(paths), currentDirectory_(std::move(currentDirectory)) {
    if (!currentDirectory_)
        currentDirectory_ = [] { return QDir::currentPath(); };
}

void JournalChooserModel::load(const ProgramSettings& settings) {
    chosenText_ = journalPattern;
    actionsEnabled_ = false;
    loaded_ = true;
    const QString& journal = settings.journalPath;
    const bool journalHasDrive = beginsWithDriveLetter(journal);
    if (journalHasDrive)
        setDrive(journal.left(2));
    const bool usable = journalHasDrive || isNativePath(journal);
    if (!usable || !setDirectory(settings.dataDirectory))
        showCurrentDirectory();
}

QStringList JournalChooserModel::drives() const {
    return paths_.drives();
}

bool JournalChooserModel::setDrive(const QString& drive) {
    const QString name = driveOf(drive);
    if (name.isEmpty() || !driveExists(name))
        return false;
    const QString remembered = driveDirectories_.value(name, driveRoot(name));
    // The remembered directory may have gone since; the root is always there.
    return setDirectory(remembered) || setDirectory(driveRoot(name));
}

QStringList JournalChooserModel::subdirectories() const {
    if (directoryPath_.isEmpty())
        return {};
    QStringList names =
        QDir(nativeOf(directoryPath_))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return names;
}

QString JournalChooserModel::parentPath() const {
    return parentDirectory(directoryPath_);
}

bool JournalChooserModel::setDirectory(const QString& path) {
    const QString shown = displayForm(path);
    if (shown.isEmpty() || !QFileInfo(nativeOf(shown)).isDir())
        return false;
    directoryPath_ = shown;
    currentDrive_ = driveOf(shown);
    if (!currentDrive_.isEmpty())
        driveDirectories_.insert(currentDrive_, shown);
    return true;
}

bool JournalChooserModel::openSubdirectory(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u'.' ||
        name == QStringLiteral(".."))
        return false;
    return setDirectory(joinPath(directoryPath_, name));
}

bool JournalChooserModel::goUp() {
    const QString parent = parentPath();
    return !parent.isEmpty() && setDirectory(parent);
}

QStringList JournalChooserModel::journalFiles() const {
    if (directoryPath_.isEmpty())
        return {};
    // Name filters of QDir ignore letter case unless told otherwise.
    return QDir(nativeOf(directoryPath_))
        .entryList({journalPattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString JournalChooserModel::chooseFile(const QString& name) {
    if (!name.isEmpty() && !directoryPath_.isEmpty()) {
        chosenText_ = joinPath(directoryPath_, name);
        actionsEnabled_ = true;
    }
    return chosenText_;
}

QString JournalChooserModel::nativeOf(const QString& path) const {
    return paths_.toNative(path);
}

bool JournalChooserModel::driveExists(const QString& drive) const {
    const QString native = nativeOf(driveRoot(drive));
    return !native.isEmpty() && QFileInfo(native).isDir();
}

QString JournalChooserModel::displayForm(const QString& path) const {
    if (beginsWithDriveLetter(path))
        return normalizedDirectory(path);
    // Anything else is resolved natively and shown through a drive that holds
    // it, where there is one.
    const QString native = nativeOf(path);
    if (native.isEmpty())
        return QString();
    const QString canonical = QFileInfo(native).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    return normalizedDirectory(paths_.toProgramForm(canonical));
}

void JournalChooserModel::showCurrentDirectory() {
    if (setDirectory(currentDirectory_()))
        return;
    // Without even a working directory, the first drive's root will do.
    const QStringList known = drives();
    if (!known.isEmpty())
        setDrive(known.first());
}
