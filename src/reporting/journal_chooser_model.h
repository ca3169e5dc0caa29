#pragma once

#include "platform/dos_paths.h"
#include "settings/program_settings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// The drive, directory and file lists of the reporting window and the chosen
// journal, linked as the lists are: a new drive moves the directory to that
// drive's current directory, a new directory lists its journal files. Paths are
// shown in the program's form ("c:\data", a root as "c:\").
class JournalChooserModel {
public:
    inline static const QString journalPattern = QStringLiteral("*.tvc");

    // currentDirectory gives the process's native working directory; it is
    // shown where the settings name no usable directory.
    explicit JournalChooserModel(const DosPaths& paths,
                                 std::function<QString()> currentDirectory = {});

    // The load step: the journal's drive, then the data directory, nothing
    // chosen. Falls back to the current directory where the journal path has no
    // drive (nor a native form) or the data directory does not exist.
    void load(const ProgramSettings& settings);
    bool isLoaded() const { return loaded_; }

    QStringList drives() const;
    // "c:", or empty while the directory lies outside every drive.
    const QString& currentDrive() const { return currentDrive_; }
    // Moves to the drive's current directory (its root at first); only the drive
    // letter and colon count. False, with nothing changed, for a drive that does
    // not exist.
    bool setDrive(const QString& drive);

    // The path of the directory list.
    const QString& directoryPath() const { return directoryPath_; }
    // Names of the directories in it, in name order; empty where it cannot be read.
    QStringList subdirectories() const;
    // The directory above, or empty in a root.
    QString parentPath() const;
    // False, with nothing changed, for a path that is no existing directory.
    bool setDirectory(const QString& path);
    bool openSubdirectory(const QString& name);
    bool goUp();

    // Names of the journal files in the directory, matched without regard to case.
    QStringList journalFiles() const;
    // The click on a file: the full path becomes the chosen text and the
    // actions become available. Returns the chosen text.
    QString chooseFile(const QString& name);
    // The text of rfile: "*.tvc" until a file is chosen.
    const QString& chosenText() const { return chosenText_; }
    bool actionsEnabled() const { return actionsEnabled_; }

private:
    QString nativeOf(const QString& path) const;
    bool driveExists(const QString& drive) const;
    QString displayForm(const QString& path) const;
    void showCurrentDirectory();

    const DosPaths& paths_;
    std::function<QString()> currentDirectory_;
    QMap<QString, QString> driveDirectories_; // drive -> its current directory
    QString currentDrive_;
    QString directoryPath_;
    QString chosenText_ = journalPattern;
    bool actionsEnabled_ = false;
    bool loaded_ = false;
};
