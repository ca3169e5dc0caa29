#include "reporting/spreadsheet_driver.h"

#include "platform/qt_step_timer.h"
#include "platform/window_walk.h"
#include "reporting/keystroke_script.h"
#include "reporting/program_path.h"

namespace {

const QString spreadsheetTitlePrefix = QStringLiteral("Microsoft Excel");
const QString yes = QStringLiteral("yes");
constexpr int normalFocusedWindow = 1;

} // namespace

bool isSpreadsheetTitle(const QString& title) {
    return title.startsWith(spreadsheetTitlePrefix, Qt::CaseSensitive);
}

QString workingCopyPath(const QString& directory) {
    return joinPath(directory, workingCopyName);
}

SpreadsheetDriver::SpreadsheetDriver(const ProgramSettings& settings, SpreadsheetPlatform platform,
                                     std::function<void()> stopMetering,
                                     const WalkLifeline* lifeline, StepTimer* timer,
                                     SpreadsheetWaits waits)
    : settings_(settings), platform_(platform), stopMetering_(std::move(stopMetering)),
      lifeline_(lifeline), ownTimer_(timer ? nullptr : std::make_unique<QtStepTimer>()),
      timer_(timer ? timer : ownTimer_.get()), waits_(waits) {}

SpreadsheetDriver::~SpreadsheetDriver() {
    timer_->cancel();
}

void SpreadsheetDriver::useStepTimer(StepTimer& timer) {
    timer_->cancel();
    timer_ = &timer;
}

void SpreadsheetDriver::runChartAction(const ChosenJournal& chosen) {
    driveSpreadsheet(Action::Chart, settings_.chartMacroPath, chosen);
}

void SpreadsheetDriver::runReportAction(const ChosenJournal& chosen) {
    driveSpreadsheet(Action::Report, settings_.reportMacroPath, chosen);
}

bool SpreadsheetDriver::findSpreadsheetWindow() {
    const KeepWalking stillHere = lifeline_ ? lifeline_->keepWalking() : KeepWalking();
    spreadsheetTitle_.clear();
    spreadsheetWindow_ = noWindow;
    walkTopLevelWindows(
        platform_.desktop, platform_.events,
        [this](WindowId judged, const QString& title) {
            if (isSpreadsheetTitle(title)) {
                spreadsheetTitle_ = title;
                spreadsheetWindow_ = judged;
            }
        },
        stillHere);
    return !stillHere || stillHere();
}

void SpreadsheetDriver::driveSpreadsheet(Action action, const QString& macroPath,
                                         const ChosenJournal& chosen) {
    // A second click while the first action waits would start a second copy.
    if (isBusy())
        return;
    if (stopMetering_)
        stopMetering_();
    if (!findSpreadsheetWindow())
        return; // the program has been left meanwhile; this may be gone
    if (!spreadsheetTitle_.isEmpty()) {
        refuse(action);
        finish(SpreadsheetActionResult::Refused);
        return;
    }
    // Formed once, so the copy and the typed name cannot differ. The copy
    // comes first: without it there is nothing worth starting the program for.
    const QString workingCopy = workingCopyPath(chosen.directory);
    if (!copyJournal(chosen.journal, workingCopy) || !launch(action)) {
        finish(SpreadsheetActionResult::Failed);
        return;
    }
    action_ = action;
    actionAlive_ = lifeline_ ? lifeline_->keepWalking() : KeepWalking();
    script_ = spreadsheetScript(settings_.spreadsheetLanguage, macroPath, workingCopy);
    sent_ = 0;
    step_ = Step::AwaitingWindow;
    lookForWindow(0);
}

bool SpreadsheetDriver::reportLaunched() const {
    return reportLaunchedFlag_ == yes;
}

void SpreadsheetDriver::refuse(Action action) {
    // The report action launched this copy itself, so a second click is no news.
    if (action == Action::Report && reportLaunched())
        return;
    platform_.dialogs.inform(spreadsheetRunningMessage, QString(), UserDialogs::Icon::Stop);
}

bool SpreadsheetDriver::launch(Action action) {
    const LaunchResult result =
        platform_.launcher.launchProgram(settings_.excelPath, normalFocusedWindow);
    if (!result.started) {
        QString text = QStringLiteral("The spreadsheet program could not be started:\n%1")
                           .arg(settings_.excelPath);
        if (!result.error.isEmpty())
            text += QStringLiteral("\n(%1)").arg(result.error);
        tell(text);
        return false;
    }
    if (action == Action::Report)
        reportLaunchedFlag_ = yes;
    return true;
}

bool SpreadsheetDriver::copyJournal(const QString& journal, const QString& workingCopy) {
    if (platform_.files.copyFile(journal, workingCopy))
        return true;
    tell(QStringLiteral("The journal could not be copied to the working copy.\n"
                        "Journal: %1\nWorking copy: %2\nThe spreadsheet program was not started.")
             .arg(shown(journal), shown(workingCopy)));
    return false;
}

// The launched program opens its window on its own time; until then every
// key would land in whatever window is active, ours included.
void SpreadsheetDriver::lookForWindow(int waitedMs) {
    if (!findSpreadsheetWindow())
        return;
    if (spreadsheetTitle_.isEmpty()) {
        if (waitedMs >= waits_.windowTimeoutMs) {
            tell(spreadsheetNotInFrontMessage);
            finish(SpreadsheetActionResult::Failed);
            return;
        }
        later(waits_.pollMs, [this, waitedMs] { lookForWindow(waitedMs + waits_.pollMs); });
        return;
    }
    platform_.desktop.activateWindowByTitle(spreadsheetTitle_);
    if (action_ == Action::Report)
        reportLaunchedFlag_ = yes;
    step_ = Step::Typing;
    awaitFront(0);
}

// Before every send: the user may have clicked another window meanwhile.
// The spreadsheet is not brought back then; the typing stops.
void SpreadsheetDriver::awaitFront(int waitedMs) {
    if (spreadsheetIsActive()) {
        sendNext();
        return;
    }
    if (waitedMs >= waits_.frontTimeoutMs) {
        tell(spreadsheetNotInFrontMessage);
        finish(SpreadsheetActionResult::Failed);
        return;
    }
    later(waits_.pollMs, [this, waitedMs] { awaitFront(waitedMs + waits_.pollMs); });
}

void SpreadsheetDriver::sendNext() {
    if (!platform_.keystrokes.sendKeystrokes(script_[sent_], false)) {
        tell(QStringLiteral("The keystrokes could not be sent to the spreadsheet program."));
        finish(SpreadsheetActionResult::Failed);
        return;
    }
    ++sent_;
    if (sent_ == script_.size()) {
        finish(SpreadsheetActionResult::Completed);
        return;
    }
    later(waits_.sendGapMs, [this] { awaitFront(0); });
}

// The spreadsheet's own window, one of its dialogs (owned by it), or another
// window of its own that carries its name.
bool SpreadsheetDriver::spreadsheetIsActive() {
    const WindowId active = platform_.desktop.activeWindow();
    if (active == noWindow)
        return false;
    if (active == spreadsheetWindow_)
        return true;
    const QList<TopLevelWindow> windows = platform_.desktop.topLevelWindows();
    for (const TopLevelWindow& window : windows) {
        if (window.id != active)
            continue;
        const JudgedWindow judged = judgedWindowOf(window, titlesOf(windows), platform_.desktop);
        return judged.id == spreadsheetWindow_ || isSpreadsheetTitle(judged.title);
    }
    return false;
}

// Once the user has left the program, no step of an action runs any more.
void SpreadsheetDriver::later(int milliseconds, std::function<void()> step) {
    timer_->runLater(milliseconds, [this, step = std::move(step)] {
        if (actionAlive_ && !actionAlive_()) {
            step_ = Step::Idle;
            return;
        }
        step();
    });
}

void SpreadsheetDriver::finish(SpreadsheetActionResult result) {
    timer_->cancel();
    step_ = Step::Idle;
    script_.clear();
    sent_ = 0;
    emit actionFinished(result);
}

QString SpreadsheetDriver::shown(const QString& path) const {
    return platform_.dosPaths ? platform_.dosPaths->withNativeFolder(path) : path;
}

void SpreadsheetDriver::tell(const QString& text) {
    platform_.dialogs.inform(text, QString(), UserDialogs::Icon::Stop);
}
