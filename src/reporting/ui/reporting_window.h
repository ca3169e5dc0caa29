#pragma once

#include "layouts/ui/form.h"
#include "reporting/journal_chooser_model.h"
#include "reporting/spreadsheet_driver.h"

class ProgramWindows;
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
    explicit ReportingWindow(ProgramWindows& windows);

    // Switches Drive1 to the drive of the local name ("f:"; only the letter
    // and colon count), the directory and file lists following as for a
    // user's choice. False, with nothing changed, when it names no drive.
    bool setDrive(const QString& localName);

    const JournalChooserModel& chooser() const { return model; }

protected:
    // showJournalChooser
    void load() override;
    // Drives linked meanwhile (by hand, or by "Assign") appear in Drive1.
    void showEvent(QShowEvent* event) override;

private:
    void drive1Change(int index);
    void dir1Change(QListWidgetItem* item);
    void file1Click(QListWidgetItem* item);
    void command1Click();
    void command2Click();
    void command3Click();
    void command4Click();

    void showDrives();
    void showDirectory();
    void showFiles();
    void showChosen();
    ChosenJournal chosenJournal() const;
    void finishAction(SpreadsheetActionResult result);

    ProgramWindows& windows;
    JournalChooserModel model;
    QComboBox* drive1;
    QListWidget* dir1;
    QListWidget* file1;
    QLineEdit* rfile;
    QPushButton* command1;
    QPushButton* command2;
};
