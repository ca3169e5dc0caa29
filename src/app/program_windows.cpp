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

ProgramWindows::ProgramWindows(PlatformServices platform, const SettingsFile& file,
                               SessionAutostart sessionAutostart, ProgramModules programModules)
    : services(platform), settingsFile(file),
      spreadsheet(
          settings,
          SpreadsheetPlatform{services.desktop, services.events, services.launcher, services.files,
                              services.keystrokes, services.dialogs, &services.dosPaths},
          [this] {
              if (main)
                  main->stopMetering();
          },
          &meter.lifeline),
      autostart(std::move(sessionAutostart)), reporting([this] { return makeReportingWindow(); }),
      settingsWindow([this] { return makeSettingsWindow(); }),
      explain([this] { return makeExplainWindow(); }),
      network([this] { return makeNetworkWindow(); }), help([this] { return makeHelpWindow(); }),
      modules(std::move(programModules)) {
    main = std::make_unique<MainWindow>(services, settingsFile, settings, meter);
    connectMainWindow();
    // A right-click on the main window (or the menu key) shows its actions.
    main->setContextMenuPolicy(Qt::ActionsContextMenu);
    addCostHistoryToMenu();
    addSessionStartToMenu();
    offerHolidays(*this);
}

ProgramWindows::~ProgramWindows() {
    // The main window goes first; the other windows then go with their slots,
    // each deleted at once.
    main.reset();
}

void ProgramWindows::connectMainWindow() {
    MainWindow* window = main.get();
    connect(window, &MainWindow::costsRequested, this, &ProgramWindows::showCosts);
    connect(window, &MainWindow::settingsRequested, this, &ProgramWindows::showSettings);
    connect(window, &MainWindow::explanationRequested, this, &ProgramWindows::showExplanation);
    connect(window, &MainWindow::buttonHovered, this, &ProgramWindows::buttonHovered);
    connect(window, &MainWindow::backgroundHovered, this, &ProgramWindows::backgroundHovered);
    connect(window, &MainWindow::programEnded, this, [this] {
        unloadAll();
        emit programEnded();
    });
}

// A right-click on the main window (or the menu key) offers what has no
// button of its own.
void ProgramWindows::addCostHistoryToMenu() {
    auto* costHistory = new QAction(QStringLiteral("Cost history…"), main.get());
    costHistory->setObjectName(QStringLiteral("costHistory"));
    connect(costHistory, &QAction::triggered, this, &ProgramWindows::showCostHistory);
    main->addAction(costHistory);
}

void ProgramWindows::addSessionStartToMenu() {
    startWithSession = new QAction(QStringLiteral("Start with the desktop session"), main.get());
    startWithSession->setObjectName(QStringLiteral("startWithSession"));
    startWithSession->setCheckable(true);
    startWithSession->setChecked(autostart.isEnabled());
    connect(startWithSession, &QAction::toggled, this, &ProgramWindows::startWithSessionToggled);
    main->addAction(startWithSession);
}

void ProgramWindows::startWithSessionToggled(bool on) {
    const QString program = QCoreApplication::applicationFilePath();
    if (on ? autostart.enable(program) : autostart.disable())
        return;
    const QSignalBlocker quiet(startWithSession);
    startWithSession->setChecked(!on);
    const QString entry = autostart.entryPath();
    const QString reason =
        !on ? QStringLiteral("The autostart entry %1 could not be removed.").arg(entry)
        : SessionAutostart::execLine(program).isEmpty()
            ? QStringLiteral("Tarvio cannot be started with the desktop session from %1: "
                             "move it to a folder whose path holds no %.")
                  .arg(program)
            : QStringLiteral("The autostart entry %1 could not be written.").arg(entry);
    services.dialogs.inform(reason, QString(), UserDialogs::Icon::Stop);
}

std::unique_ptr<ReportingWindow> ProgramWindows::makeReportingWindow() {
    auto window = std::make_unique<ReportingWindow>(services.dosPaths, settings, spreadsheet);
    connect(window.get(), &ReportingWindow::closeRequested, this, [this] {
        reporting.hide();
        info.hide();
    });
    connect(window.get(), &ReportingWindow::networkRequested, this, [this] { network.show(); });
    connect(window.get(), &ReportingWindow::actionCompleted, this, [this] {
        reporting.unload();
        info.unload();
    });
    return window;
}

std::unique_ptr<SettingsWindow> ProgramWindows::makeSettingsWindow() {
    auto window =
        std::make_unique<SettingsWindow>(settings, settingsFile, services.files, services.dialogs);
    connect(window.get(), &SettingsWindow::reportingEnabledChanged, this, [this](bool enabled) {
        if (main)
            main->setReportingEnabled(enabled);
    });
    connect(window.get(), &SettingsWindow::saved, this, [this] {
        info.unload();
        settingsWindow.unload();
    });
    connect(window.get(), &SettingsWindow::cancelled, this, [this] {
        settingsWindow.unload();
        info.unload();
    });
    return window;
}

std::unique_ptr<ExplainWindow> ProgramWindows::makeExplainWindow() {
    auto window =
        std::make_unique<ExplainWindow>(services.formats, [this] { return situationNow(); });
    connect(window.get(), &ExplainWindow::weekdayExplained, this,
            [this](int weekday) { meter.currentWeekday = weekday; });
    connect(window.get(), &ExplainWindow::closeRequested, this, [this] {
        explain.hide();
        info.hide();
    });
    return window;
}

std::unique_ptr<NetworkWindow> ProgramWindows::makeNetworkWindow() {
    auto window = std::make_unique<NetworkWindow>(services.networkDrives, services.dialogs);
    connect(window.get(), &NetworkWindow::driveAssigned, this, &ProgramWindows::driveAssigned);
    return window;
}

std::unique_ptr<HelpWindow> ProgramWindows::makeHelpWindow() {
    auto window = std::make_unique<HelpWindow>(main.get());
    // The strip is shown without taking the focus (see HelpWindow), so the
    // main window only needs to be drawn again where the strip may have
    // covered it while it appeared.
    connect(window.get(), &HelpWindow::placed, this, [this] {
        if (main)
            main->repaint();
    });
    HelpWindow* strip = window.get();
    connect(strip, &HelpWindow::closeTimeReached, this, [this, strip] {
        // An unloaded strip waits for its deletion; a newer one may be showing.
        if (help.get() == strip && hoverHelp.timerTicked())
            unloadHelp();
    });
    return window;
}

void ProgramWindows::showCosts() {
    reporting.show();
    info.show();
}

void ProgramWindows::showSettings() {
    settingsWindow.show();
    info.show();
}

void ProgramWindows::showExplanation() {
    explain.show();
    info.show();
}

void ProgramWindows::showCostHistory() {
    if (!history)
        history = makeHistoryWindow();
    if (history)
        history->open();
}

std::unique_ptr<CostHistoryWindow> ProgramWindows::makeHistoryWindow() {
    QString error;
    auto* module = modules.load<HistoryModule>(historyModuleFile, error);
    if (!module) {
        services.dialogs.inform(QStringLiteral("The cost history cannot be shown.\r%1").arg(error),
                                QString(), UserDialogs::Icon::Stop);
        return nullptr;
    }
    return module->makeWindow(HistoryServices{
        .location = [this] { return journalLocationOf(settings.dataDirectory, services.dosPaths); },
        .clock = services.clock,
        .dialogs = services.dialogs,
        .openPeriod = [this] { return openPeriodTotals(meter.counters, settings.exchangeRate); },
        .unwrittenLines = [this] { return meter.journal.waitingLines; },
        .billingDay = [this] { return readBudgetSettings(settingsFile).billingDay; },
        .connectionLog = [] { return stateFolderFile(connectionLogName); },
        .openConnection = [this] { return meter.connection.open(); }});
}

void ProgramWindows::buttonHovered(const QString& buttonName) {
    const std::optional<QString> text = hoverHelp.buttonHovered(buttonName);
    if (!text)
        return;
    if (HelpWindow* strip = help.show())
        strip->setHelpText(*text);
}

void ProgramWindows::backgroundHovered() {
    if (hoverHelp.backgroundHovered())
        unloadHelp();
}

// The reporting actions unload that window; it is loaded for this and stays
// unshown. A name that names no drive leaves its list on its drive.
void ProgramWindows::driveAssigned(const QString& localName) {
    if (ReportingWindow* window = reporting.load())
        window->setDrive(localName);
}

CostSituation ProgramWindows::situationNow() const {
    const QDate today = services.clock.now().date();
    return CostSituation{
        .weekday = meterWeekday(today),
        .isHighCostTime = meter.isHighCostTime,
        .isExtendedMode = meter.isExtendedMode,
        .daytimeExtraRate = settings.daytimeExtraRate,
        .hourlyRate = settings.hourlyRate,
        .isHoliday = meter.holidays.contains(today),
    };
}

void ProgramWindows::unloadHelp() {
    help.unload();
    hoverHelp.destroyed();
}

void ProgramWindows::unloadAll() {
    unloadHelp();
    history.reset();
    network.unload();
    explain.unload();
    settingsWindow.unload();
    reporting.unload();
    info.unload();
}
