/*
 * Makes the main window at once and the others when they are asked for, and answers the signals by
 * which they ask for one another. A request from the main window shows the matching slot, whose
 * make function builds the window and connects its signals; closing, saving or completing an
 * action then hides or unloads it. The cost, settings and explanation windows share one info
 * window that comes and goes with them. Settings, meter state and spreadsheet driver live here for
 * the whole run, and the lambdas reach them through this at the moment they are called.
 */
#include "app/program_windows.h"

#include "app/holidays_hookup.h"
#include "journal/connection_log.h"
#include "journal/cost_totals.h"
#include "journal/ui/history/history_module.h"
#include "meter/tariff.h"
#include "meter/ui/main_window.h"
#include "platform/state_folder.h"
#include "reporting/ui/reporting_window.h"
#include "settings/budget_settings.h"
#include "settings/ui/settings_window.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/help_window.h"
#include "windows/ui/info_window.h"
#include "windows/ui/network_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalBlocker>

// Members are initialised in the order of their declaration, so meter_ exists before spreadsheet_
// takes the address of its lifeline. The slots' lambdas capture only this and run when a window is
// wanted, which is why they may name frames_ although it is initialised after them.
ProgramWindows::ProgramWindows(PlatformServices platform, const SettingsFile& file,
                               SessionAutostart sessionAutostart, ProgramModules programModules,
                               WindowFrames* frames)
    : services_(platform), settingsFile_(file),
      spreadsheet_(
          settings_,
          SpreadsheetPlatform{services_.desktop, services_.events, services_.launcher,
                              services_.files, services_.keystrokes, services_.dialogs,
                              &services_.dosPaths},
          [this] {
              // main_ is null until the constructor's body has made the window, and null again
              // once the destructor has reset it; a call at either time does nothing.
              if (main_)
                  main_->stopMetering();
          },
          &meter_.lifeline),
      autostart_(std::move(sessionAutostart)), reporting_([this] { return makeReportingWindow(); }),
      settingsWindow_([this] { return makeSettingsWindow(); }),
      info_([this] { return std::make_unique<InfoWindow>(frames_); }),
      explain_([this] { return makeExplainWindow(); }),
      network_([this] { return makeNetworkWindow(); }), help_([this] { return makeHelpWindow(); }),
      modules_(std::move(programModules)), frames_(frames) {
    main_ = std::make_unique<MainWindow>(services_, settingsFile_, settings_, meter_);
    connectMainWindow();
    // A right-click on the main window (or the menu key) shows its actions.
    main_->setContextMenuPolicy(Qt::ActionsContextMenu);
    addCostHistoryToMenu();
    addSessionStartToMenu();
    // Comes last because it is handed the whole object: by now the main window, its connections
    // and both menu actions are in place.
    offerHolidays(*this);
}

ProgramWindows::~ProgramWindows() {
    // The main window goes first; the other windows then go with their slots,
    // each deleted at once.
    main_.reset();
}

void ProgramWindows::connectMainWindow() {
    MainWindow* window = main_.get();
    connect(window, &MainWindow::costsRequested, this, &ProgramWindows::showCosts);
    connect(window, &MainWindow::settingsRequested, this, &ProgramWindows::showSettings);
    connect(window, &MainWindow::explanationRequested, this, &ProgramWindows::showExplanation);
    connect(window, &MainWindow::buttonHovered, this, &ProgramWindows::buttonHovered);
    connect(window, &MainWindow::backgroundHovered, this, &ProgramWindows::backgroundHovered);
    // The other windows are unloaded before the signal is passed on, so whoever ends the program
    // on programEnded finds their slots already cleared.
    connect(window, &MainWindow::programEnded, this, [this] {
        unloadAll();
        emit programEnded();
    });
}

// A right-click on the main window (or the menu key) offers what has no
// button of its own.
void ProgramWindows::addCostHistoryToMenu() {
    costHistory_ = new QAction(QStringLiteral("Cost history…"), main_.get());
    costHistory_->setObjectName(QStringLiteral("costHistory"));
    connect(costHistory_, &QAction::triggered, this, &ProgramWindows::showCostHistory);
    main_->addAction(costHistory_);
}

void ProgramWindows::addSessionStartToMenu() {
    startWithSession_ = new QAction(QStringLiteral("Start with the desktop session"), main_.get());
    startWithSession_->setObjectName(QStringLiteral("startWithSession"));
    startWithSession_->setCheckable(true);
    // The check mark is set before toggled is connected. The other way round, an entry that is
    // already enabled would count as a click and be enabled again at each start.
    startWithSession_->setChecked(autostart_.isEnabled());
    connect(startWithSession_, &QAction::toggled, this, &ProgramWindows::startWithSessionToggled);
    main_->addAction(startWithSession_);
}

// Runs after the action has already changed its check mark, so a success needs nothing more, while
// a failure has to turn the mark back before it is reported.
void ProgramWindows::startWithSessionToggled(bool on) {
    const QString program = QCoreApplication::applicationFilePath();
    if (on ? autostart_.enable(program) : autostart_.disable())
        return;
    // setChecked would emit toggled and enter this method again with the opposite value, trying to
    // undo a change that never happened. The blocker holds until the method returns.
    const QSignalBlocker quiet(startWithSession_);
    startWithSession_->setChecked(!on);
    const QString entry = autostart_.entryPath();
    // Three failures are told apart: on is false when the removal failed; on is true with an empty
    // execLine when the program's path cannot be put into an entry; otherwise the writing failed.
    // The lone % before the full stop is no place marker, so arg leaves it in the text.
    const QString reason =
        !on ? QStringLiteral("The autostart entry %1 could not be removed.").arg(entry)
        : SessionAutostart::execLine(program).isEmpty()
            ? QStringLiteral("Tarvio cannot be started with the desktop session from %1: "
                             "move it to a folder whose path holds no %.")
                  .arg(program)
            : QStringLiteral("The autostart entry %1 could not be written.").arg(entry);
    services_.dialogs.inform(reason, QString(), UserDialogs::Icon::Stop);
}

std::unique_ptr<ReportingWindow> ProgramWindows::makeReportingWindow() {
    auto window = std::make_unique<ReportingWindow>(services_.dosPaths, settings_, spreadsheet_);
    // Closing only hides the window, so the same object is there for the next showCosts. A
    // completed action unloads it instead, and the next request makes a new one.
    connect(window.get(), &ReportingWindow::closeRequested, this, [this] {
        reporting_.hide();
        info_.hide();
    });
    connect(window.get(), &ReportingWindow::networkRequested, this, [this] { network_.show(); });
    connect(window.get(), &ReportingWindow::actionCompleted, this, [this] {
        reporting_.unload();
        info_.unload();
    });
    return window;
}

std::unique_ptr<SettingsWindow> ProgramWindows::makeSettingsWindow() {
    auto window = std::make_unique<SettingsWindow>(settings_, settingsFile_, services_.files,
                                                   services_.dialogs);
    connect(window.get(), &SettingsWindow::reportingEnabledChanged, this, [this](bool enabled) {
        if (main_)
            main_->setReportingEnabled(enabled);
    });
    // Saving and cancelling both unload the window rather than hide it, so each showSettings after
    // that starts from a newly made one, with nothing left over from abandoned edits.
    connect(window.get(), &SettingsWindow::saved, this, [this] {
        info_.unload();
        settingsWindow_.unload();
    });
    connect(window.get(), &SettingsWindow::cancelled, this, [this] {
        settingsWindow_.unload();
        info_.unload();
    });
    return window;
}

std::unique_ptr<ExplainWindow> ProgramWindows::makeExplainWindow() {
    // The window gets a function rather than a finished CostSituation, so it can ask for the state
    // of the meter and the rates as they are at that moment.
    auto window = std::make_unique<ExplainWindow>(
        services_.formats, [this] { return situationNow(); }, frames_);
    // The explanation also writes to the meter: the weekday it has explained becomes the current
    // weekday of the shared state.
    connect(window.get(), &ExplainWindow::weekdayExplained, this,
            [this](int weekday) { meter_.currentWeekday = weekday; });
    connect(window.get(), &ExplainWindow::closeRequested, this, [this] {
        explain_.hide();
        info_.hide();
    });
    return window;
}

std::unique_ptr<NetworkWindow> ProgramWindows::makeNetworkWindow() {
    auto window = std::make_unique<NetworkWindow>(services_.networkDrives, services_.dialogs);
    connect(window.get(), &NetworkWindow::driveAssigned, this, &ProgramWindows::driveAssigned);
    return window;
}

std::unique_ptr<HelpWindow> ProgramWindows::makeHelpWindow() {
    auto window = std::make_unique<HelpWindow>(main_.get(), frames_);
    // The strip is shown without taking the focus (see HelpWindow), so the
    // main window only needs to be drawn again where the strip may have
    // covered it while it appeared.
    connect(window.get(), &HelpWindow::placed, this, [this] {
        if (main_)
            main_->repaint();
    });
    // The pointer is captured only to be compared with the slot's present window, never followed.
    // The comparison stands first in the condition, so a late tick from an old strip does not
    // reach hoverHelp_ and cannot close a newer strip.
    HelpWindow* strip = window.get();
    connect(strip, &HelpWindow::closeTimeReached, this, [this, strip] {
        // An unloaded strip waits for its deletion; a newer one may be showing.
        if (help_.get() == strip && hoverHelp_.timerTicked())
            unloadHelp();
    });
    return window;
}

void ProgramWindows::showCosts() {
    reporting_.show();
    info_.show();
}

void ProgramWindows::showSettings() {
    settingsWindow_.show();
    info_.show();
}

void ProgramWindows::showExplanation() {
    explain_.show();
    info_.show();
}

// The window is kept in history_ and opened again on later requests. If the module could not be
// loaded, history_ stays null, so the next request tries again and reports again.
void ProgramWindows::showCostHistory() {
    if (!history_)
        history_ = makeHistoryWindow();
    if (history_)
        history_->open();
}

// Returns null after telling the user why the module could not be loaded. The window made here is
// held by history_, which is declared after modules_ and therefore destroyed before it.
std::unique_ptr<CostHistoryWindow> ProgramWindows::makeHistoryWindow() {
    QString error;
    auto* module = modules_.load<HistoryModule>(historyModuleFile, error);
    if (!module) {
        services_.dialogs.inform(QStringLiteral("The cost history cannot be shown.\r%1").arg(error),
                                 QString(), UserDialogs::Icon::Stop);
        return nullptr;
    }
    // Most entries are functions, not values, because the window outlives the moment it is made: a
    // data directory, exchange rate or billing day changed later is seen at the next call.
    return module->makeWindow(HistoryServices{
        .location =
            [this] { return journalLocationOf(settings_.dataDirectory, services_.dosPaths); },
        .clock = services_.clock,
        .dialogs = services_.dialogs,
        .openPeriod = [this] { return openPeriodTotals(meter_.counters, settings_.exchangeRate); },
        .unwrittenLines = [this] { return meter_.journal.waitingLines; },
        .billingDay = [this] { return readBudgetSettings(settingsFile_).billingDay; },
        .connectionLog = [] { return stateFolderFile(connectionLogName); },
        .openConnection = [this] { return meter_.connection.open(); }});
}

void ProgramWindows::buttonHovered(MainButton button) {
    // An empty optional means that the strip stays as it is, which differs from a text that
    // happens to be empty.
    const std::optional<QString> text = hoverHelp_.buttonHovered(button);
    if (!text)
        return;
    if (HelpWindow* strip = help_.show())
        strip->setHelpText(*text);
}

void ProgramWindows::backgroundHovered() {
    if (hoverHelp_.backgroundHovered())
        unloadHelp();
}

// The reporting actions unload that window; it is loaded for this and stays
// unshown. A name that names no drive leaves its list on its drive.
void ProgramWindows::driveAssigned(const QString& localName) {
    if (ReportingWindow* window = reporting_.load())
        window->setDrive(localName);
}

CostSituation ProgramWindows::situationNow() const {
    // The date is read once, so the weekday and the holiday flag speak of the same day even when
    // midnight passes in between.
    const QDate today = services_.clock.now().date();
    return CostSituation{
        .weekday = meterWeekday(today),
        .isHighCostTime = meter_.isHighCostTime,
        .isExtendedMode = meter_.isExtendedMode,
        .daytimeExtraRate = settings_.daytimeExtraRate,
        .hourlyRate = settings_.hourlyRate,
        .isHoliday = meter_.holidays.contains(today),
    };
}

// The two calls belong together: helpShown() asks hoverHelp_, not the slot, so unloading the
// window alone would not tell it that the strip is gone.
void ProgramWindows::unloadHelp() {
    help_.unload();
    hoverHelp_.destroyed();
}

void ProgramWindows::unloadAll() {
    unloadHelp();
    // The history window is held directly and not in a slot, so it is deleted here at once; a
    // later request would make it anew.
    history_.reset();
    network_.unload();
    explain_.unload();
    settingsWindow_.unload();
    reporting_.unload();
    info_.unload();
}
