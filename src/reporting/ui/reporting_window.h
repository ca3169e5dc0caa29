#pragma once

#include "layouts/forms/form.h"
#include "platform/dos_paths.h"
#include "reporting/journal_chooser_model.h"
#include "reporting/spreadsheet_driver.h"
#include "settings/program_settings.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The reporting window `Dialog`: a drive list, a directory list and a file
// list of journals, the chosen journal in rfile, and the two spreadsheet
// actions. The lists follow the chooser model; the widgets only show it.
//
// Dir1 shows the way down to the current directory as the classic directory
// list does: the root, each directory above, the current one, then its
// subdirectories, indented. Activating an entry (double-click or Enter) moves
// there. Each entry carries its full path in the program's form
// (Qt::UserRole, and as its tool tip).
class ReportingWindow : public Form {
    Q_OBJECT
public:
    // settings is read at each load; the driver does the two actions.
    ReportingWindow(const DosPaths& dosPaths, const ProgramSettings& settings,
                    SpreadsheetDriver& spreadsheet);

    // Switches Drive1 to the drive of the local name ("f:"; only the letter
    // and colon count), the directory and file lists following as for a
    // user's choice. False, with nothing changed, when it names no drive.
    bool setDrive(const QString& localName);

    const JournalChooserModel& chooser() const { return model_; }

signals:
    // "E&xit": this window and INFO are to be hidden.
    void closeRequested();
    // "&Network": the network window is to be shown.
    void networkRequested();
    // A spreadsheet action went through: this window and INFO are to be unloaded.
    void actionCompleted();

protected:
    // Fills the three lists and rfile from the journal path in the settings.
    void load() override;
    // Drives linked meanwhile (by hand, or by "Assign") appear in Drive1.
    void showEvent(QShowEvent* event) override;

private:
    void driveChosen(int index);
    void directoryActivated(QListWidgetItem* item);
    void journalChosen(QListWidgetItem* item);
    void chartClicked();
    void reportClicked();

    void showDrives();
    void showDirectory();
    void showFiles();
    void showChosen();
    ChosenJournal chosenJournal() const;
    void finishAction(SpreadsheetActionResult result);

    const ProgramSettings& settings_;
    SpreadsheetDriver& spreadsheet_;
    JournalChooserModel model_;
    QComboBox* const driveList_;
    QListWidget* const directoryList_;
    QListWidget* const journalList_;
    QLineEdit* const chosenJournalField_;
    QPushButton* const chartButton_;
    QPushButton* const reportButton_;
    QPushButton* const exitButton_;
    QPushButton* const networkButton_;
};
