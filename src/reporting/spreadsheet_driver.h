#pragma once

#include "platform/desktop_windows.h"
#include "platform/file_system.h"
#include "platform/keystroke_sender.h"
#include "platform/program_launcher.h"
#include "platform/ui_events.h"
#include "platform/user_dialogs.h"
#include "platform/walk_lifeline.h"
#include "settings/program_settings.h"

#include <QString>
#include <functional>

// What the reporting window reads at the moment a button is pressed.
struct ChosenJournal {
    QString journal;   // the text of rfile
    QString directory; // the path of Dir1, where the working copy goes
};

// What the reporting window does next: close itself and INFO after Completed,
// stay open as it is otherwise.
enum class SpreadsheetActionResult { Completed, Refused, Failed };

struct SpreadsheetPlatform {
    DesktopWindows& desktop;
    UiEvents& events;
    ProgramLauncher& launcher;
    FileSystem& files;
    KeystrokeSender& keystrokes;
    UserDialogs& dialogs;
};

inline const QString spreadsheetRunningMessage =
    QStringLiteral("Excel schon aktive -- Funktion nicht moeglisch");
inline const QString workingCopyName = QStringLiteral("tarvio.txt");

// True when the first 15 characters are "Microsoft Excel", letter case counting.
bool isSpreadsheetTitle(const QString& title);

// The working copy's path in the directory shown by the directory list.
QString workingCopyPath(const QString& directory);

// Hands the chosen journal to the spreadsheet program and drives its menus by
// keystrokes. Lives for the whole run, owned by the program, because both
// spreadsheetTitle and reportLaunchedFlag outlive the reporting window.
class SpreadsheetDriver {
public:
    // settings is read at each click, so edits in the settings window count.
    // stopMetering disables the main window's Timer1. The walks give up, and
    // the action with them, once the lifeline abandons them: the user may leave
    // the program while a walk lets window events run.
    SpreadsheetDriver(const ProgramSettings& settings, SpreadsheetPlatform platform,
                      std::function<void()> stopMetering, const WalkLifeline* lifeline = nullptr);

    // "&Grafik": the chart macro.
    SpreadsheetActionResult runChartAction(const ChosenJournal& chosen);
    // "&Report": the report macro; stays quiet once it has launched the program.
    SpreadsheetActionResult runReportAction(const ChosenJournal& chosen);

    // Sets spreadsheetTitle to the last matching window, or empty. False when
    // the walk was abandoned.
    bool findSpreadsheetWindow();

    const QString& spreadsheetTitle() const { return spreadsheetTitle_; }
    // Empty, or "yes" from the first launch by the report action on.
    const QString& reportLaunchedFlag() const { return reportLaunchedFlag_; }

private:
    enum class Action { Chart, Report };

    SpreadsheetActionResult driveSpreadsheet(Action action, const QString& macroPath,
                                             const ChosenJournal& chosen);
    bool reportLaunched() const;
    void refuse(Action action);
    bool launch(Action action);
    bool copyJournal(const QString& journal, const QString& workingCopy);
    bool sendScript(const QString& macroPath, const QString& workingCopy);
    void tell(const QString& text);

    const ProgramSettings& settings_;
    SpreadsheetPlatform platform_;
    std::function<void()> stopMetering_;
    const WalkLifeline* lifeline_;
    QString spreadsheetTitle_;
    QString reportLaunchedFlag_;
};
