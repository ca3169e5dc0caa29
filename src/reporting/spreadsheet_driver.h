#pragma once

#include "platform/desktop_windows.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/keystroke_sender.h"
#include "platform/program_launcher.h"
#include "platform/step_timer.h"
#include "platform/ui_events.h"
#include "platform/user_dialogs.h"
#include "platform/walk_lifeline.h"
#include "settings/program_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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
    // Names the folders behind the paths in messages; none: the paths alone.
    const DosPaths* dosPaths = nullptr;
};

// How long the action waits for the spreadsheet, and how often it looks.
// A first start under Wine can take half a minute.
struct SpreadsheetWaits {
    int windowTimeoutMs = 60000; // for the window to appear after the launch
    int frontTimeoutMs = 2000;   // for the spreadsheet to be the active window
    int pollMs = 250;            // between two looks
    int sendGapMs = 50;          // between two sends, for the menus to open
};

inline const QString spreadsheetRunningMessage =
    QStringLiteral("Excel schon aktive -- Funktion nicht moeglisch");
inline const QString spreadsheetNotInFrontMessage =
    QStringLiteral("The spreadsheet program did not come to the front; nothing more was typed.");
inline const QString workingCopyName = QStringLiteral("tarvio.txt");

// True when the first 15 characters are "Microsoft Excel", letter case counting.
bool isSpreadsheetTitle(const QString& title);

// The working copy's path in the directory shown by the directory list.
QString workingCopyPath(const QString& directory);

// Hands the chosen journal to the spreadsheet program and drives its menus by
// keystrokes. Lives for the whole run, owned by the program, because both
// spreadsheetTitle and reportLaunchedFlag outlive the reporting window.
//
// An action runs in steps on the event loop: after the launch it waits for
// the spreadsheet's window, and it types only while the spreadsheet (or one of
// its dialogs) is the active window. Each action ends with actionFinished.
class SpreadsheetDriver : public QObject {
    Q_OBJECT
public:
    // settings is read at each click, so edits in the settings window count.
    // stopMetering disables the main window's Timer1. The walks give up, and
    // the action with them, once the lifeline abandons them: the user may leave
    // the program while a walk lets window events run. Without a step timer
    // the driver uses a QTimer of its own.
    SpreadsheetDriver(const ProgramSettings& settings, SpreadsheetPlatform platform,
                      std::function<void()> stopMetering, const WalkLifeline* lifeline = nullptr,
                      StepTimer* timer = nullptr, SpreadsheetWaits waits = {});
    ~SpreadsheetDriver() override;

    // "&Grafik": the chart macro.
    void runChartAction(const ChosenJournal& chosen);
    // "&Report": the report macro; stays quiet once it has launched the program.
    void runReportAction(const ChosenJournal& chosen);

    // Runs the steps on this timer from now on (the tests' own, say).
    void useStepTimer(StepTimer& timer);

    // True from a click until its actionFinished; clicks meanwhile are ignored.
    bool isBusy() const { return step_ != Step::Idle; }

    // Sets spreadsheetTitle to the last matching window, or empty. False when
    // the walk was abandoned.
    bool findSpreadsheetWindow();

    const QString& spreadsheetTitle() const { return spreadsheetTitle_; }
    // Empty, or "yes" from the first launch by the report action on.
    const QString& reportLaunchedFlag() const { return reportLaunchedFlag_; }

signals:
    void actionFinished(SpreadsheetActionResult result);

private:
    enum class Action { Chart, Report };
    enum class Step { Idle, AwaitingWindow, Typing };

    void driveSpreadsheet(Action action, const QString& macroPath, const ChosenJournal& chosen);
    bool reportLaunched() const;
    void refuse(Action action);
    bool launch(Action action);
    bool copyJournal(const QString& journal, const QString& workingCopy);
    void lookForWindow(int waitedMs);
    void awaitFront(int waitedMs);
    void sendNext();
    bool spreadsheetIsActive();
    void later(int milliseconds, std::function<void()> step);
    void finish(SpreadsheetActionResult result);
    void tell(const QString& text);
    QString shown(const QString& path) const;

    const ProgramSettings& settings_;
    SpreadsheetPlatform platform_;
    std::function<void()> stopMetering_;
    const WalkLifeline* lifeline_;
    std::unique_ptr<StepTimer> ownTimer_;
    StepTimer* timer_;
    SpreadsheetWaits waits_;
    QString spreadsheetTitle_;
    WindowId spreadsheetWindow_ = noWindow;
    QString reportLaunchedFlag_;

    Step step_ = Step::Idle;
    KeepWalking actionAlive_;
    Action action_ = Action::Chart;
    QStringList script_;
    qsizetype sent_ = 0;
};
