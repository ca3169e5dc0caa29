#include "reporting/spreadsheet_driver.h"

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
                                     const WalkLifeline* lifeline)
    : settings_(settings), platform_(platform), stopMetering_(std::move(stopMetering)),
      lifeline_(lifeline) {}

SpreadsheetActionResult SpreadsheetDriver::runChartAction(const ChosenJournal& chosen) {
    return driveSpreadsheet(Action::Chart, settings_.chartMacroPath, chosen);
}

SpreadsheetActionResult SpreadsheetDriver::runReportAction(const ChosenJournal& chosen) {
    return driveSpreadsheet(Action::Report, settings_.reportMacroPath, chosen);
}

bool SpreadsheetDriver::findSpreadsheetWindow() {
    const KeepWalking stillHere = lifeline_ ? lifeline_->keepWalking() : KeepWalking();
    spreadsheetTitle_.clear();
    walkTopLevelWindows(
        platform_.desktop, platform_.events,
        [this](WindowId, const QString& title) {
            if (isSpreadsheetTitle(title))
                spreadsheetTitle_ = title;
        },
        stillHere);
    return !stillHere || stillHere();
}

SpreadsheetActionResult SpreadsheetDriver::driveSpreadsheet(Action action, const QString& macroPath,
                                                            const ChosenJournal& chosen) {
    if (stopMetering_)
        stopMetering_();
    if (!findSpreadsheetWindow())
        return SpreadsheetActionResult::Refused; // the program has been left meanwhile
    if (!spreadsheetTitle_.isEmpty()) {
        refuse(action);
        return SpreadsheetActionResult::Refused;
    }
    if (!launch(action))
        return SpreadsheetActionResult::Failed;
    if (!findSpreadsheetWindow())
        return SpreadsheetActionResult::Refused;
    if (!spreadsheetTitle_.isEmpty()) {
        platform_.desktop.activateWindowByTitle(spreadsheetTitle_);
        if (action == Action::Report)
            reportLaunchedFlag_ = yes;
    }
    // Formed once, so the copy and the typed name cannot differ.
    const QString workingCopy = workingCopyPath(chosen.directory);
    if (!copyJournal(chosen.journal, workingCopy) || !sendScript(macroPath, workingCopy))
        return SpreadsheetActionResult::Failed;
    return SpreadsheetActionResult::Completed;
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
                        "Journal: %1\nWorking copy: %2\nNo keystrokes were sent.")
             .arg(journal, workingCopy));
    return false;
}

bool SpreadsheetDriver::sendScript(const QString& macroPath, const QString& workingCopy) {
    const QStringList script =
        spreadsheetScript(settings_.spreadsheetLanguage, macroPath, workingCopy);
    for (const QString& keys : script) {
        // Once a send fails the rest would land in whatever window is active.
        if (!platform_.keystrokes.sendKeystrokes(keys, false)) {
            tell(QStringLiteral("The keystrokes could not be sent to the spreadsheet program."));
            return false;
        }
    }
    return true;
}

void SpreadsheetDriver::tell(const QString& text) {
    platform_.dialogs.inform(text, QString(), UserDialogs::Icon::Stop);
}
