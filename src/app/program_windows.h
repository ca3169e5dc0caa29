#pragma once

#include "layouts/forms/form_slot.h"
#include "meter/meter_state.h"
#include "platform/platform_services.h"
#include "platform/program_modules.h"
#include "platform/session_autostart.h"
#include "reporting/spreadsheet_driver.h"
#include "settings/program_settings.h"
#include "settings/settings_file.h"
#include "windows/cost_explanation.h"
#include "windows/hover_help.h"

#include <QObject>
#include <memory>

class QAction;
class MainWindow;
class ReportingWindow;
class SettingsWindow;
class InfoWindow;
class ExplainWindow;
class NetworkWindow;
class HelpWindow;
class CostHistoryWindow;

// The program's windows and the state they share for the whole run. The main
// window is made (and loads info.ini) with it; every other window is made on
// demand by its slot. The windows never reach each other: each says what it
// wants by a signal, and this is where those signals are answered.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    // The cost history window comes from its module, looked for in modules.
    // frames: who frames the windows of the special frame; see Form.
    ProgramWindows(PlatformServices services, const SettingsFile& settingsFile,
                   SessionAutostart autostart,
                   ProgramModules modules = ProgramModules::besideProgram(),
                   WindowFrames* frames = nullptr);
    ~ProgramWindows() override;

    MainWindow& mainWindow() const { return *main_; }
    const PlatformServices& services() const { return services_; }
    const SettingsFile& settingsFile() const { return settingsFile_; }
    ProgramSettings& settings() { return settings_; }
    const ProgramSettings& settings() const { return settings_; }
    MeterState& meter() { return meter_; }
    const MeterState& meter() const { return meter_; }
    bool helpShown() const { return hoverHelp_.helpShown(); }
    SpreadsheetDriver& spreadsheet() { return spreadsheet_; }

    // The actions of the main window's right-click menu, for other ways in.
    // "Cost history…"
    QAction* costHistoryAction() const { return costHistory_; }
    // "Start with the desktop session"
    QAction* startWithSessionAction() const { return startWithSession_; }

    FormSlot<ReportingWindow>& reporting() { return reporting_; }
    const FormSlot<ReportingWindow>& reporting() const { return reporting_; }
    FormSlot<SettingsWindow>& settingsWindow() { return settingsWindow_; }
    const FormSlot<SettingsWindow>& settingsWindow() const { return settingsWindow_; }
    FormSlot<InfoWindow>& info() { return info_; }
    const FormSlot<InfoWindow>& info() const { return info_; }
    FormSlot<ExplainWindow>& explain() { return explain_; }
    const FormSlot<ExplainWindow>& explain() const { return explain_; }
    FormSlot<NetworkWindow>& network() { return network_; }
    const FormSlot<NetworkWindow>& network() const { return network_; }
    FormSlot<HelpWindow>& help() { return help_; }
    const FormSlot<HelpWindow>& help() const { return help_; }

    // Unloads the help strip. That is the end of it for helpShown at once,
    // although the object itself goes a little later.
    void unloadHelp();
    // Unloads every window but the main one, as the program does when it ends.
    void unloadAll();

signals:
    // The user has left through the main window: the program should end now.
    void programEnded();

private:
    std::unique_ptr<ReportingWindow> makeReportingWindow();
    std::unique_ptr<SettingsWindow> makeSettingsWindow();
    std::unique_ptr<ExplainWindow> makeExplainWindow();
    std::unique_ptr<NetworkWindow> makeNetworkWindow();
    std::unique_ptr<HelpWindow> makeHelpWindow();
    void connectMainWindow();
    void addCostHistoryToMenu();
    void addSessionStartToMenu();
    void startWithSessionToggled(bool on);

    void showCosts();
    void showSettings();
    void showExplanation();
    void showCostHistory();
    void buttonHovered(MainButton button);
    void backgroundHovered();
    void driveAssigned(const QString& localName);
    CostSituation situationNow() const;

    std::unique_ptr<CostHistoryWindow> makeHistoryWindow();

    PlatformServices services_;
    const SettingsFile& settingsFile_;
    ProgramSettings settings_;
    MeterState meter_;
    HoverHelp hoverHelp_;
    SpreadsheetDriver spreadsheet_;
    const SessionAutostart autostart_;
    QAction* costHistory_ = nullptr;
    QAction* startWithSession_ = nullptr;

    FormSlot<ReportingWindow> reporting_;
    FormSlot<SettingsWindow> settingsWindow_;
    FormSlot<InfoWindow> info_;
    FormSlot<ExplainWindow> explain_;
    FormSlot<NetworkWindow> network_;
    FormSlot<HelpWindow> help_;

    const ProgramModules modules_;
    WindowFrames* const frames_;
    // Made when first asked for, from its module: its charts cost nothing before.
    std::unique_ptr<CostHistoryWindow> history_;
    // Declared last: it goes first, while everything it uses is still there.
    std::unique_ptr<MainWindow> main_;
};
