#pragma once

#include "layouts/ui/form_slot.h"
#include "meter/meter_state.h"
#include "meter/ui/platform_services.h"
#include "reporting/spreadsheet_driver.h"
#include "settings/program_settings.h"
#include "windows/hover_help.h"

#include <functional>

class ReportingWindow;
class SettingsWindow;
class InfoWindow;
class ExplainWindow;
class NetworkWindow;
class HelpWindow;

// What the main window lets the other windows do to it. Each is empty while
// the main window is not there (in tests of single windows, and while it is
// destroyed): check before calling.
struct MainWindowHooks {
    std::function<void(bool)> setReportingEnabled; // "&Costs"
    std::function<void()> stopMetering;            // disables Timer1
    std::function<QRect()> frameGeometry;          // outer frame, in pixels
    std::function<void()> helpPlaced;              // the help strip has placed itself
};

// The state every window shares for the whole run, and the windows other than
// the main window. The main window owns it; each window is created on demand
// by its slot and gets this hub, so it reaches the others through it.
class ProgramWindows {
public:
    explicit ProgramWindows(PlatformServices services);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    PlatformServices services;
    ProgramSettings settings;
    MeterState meter;
    HoverHelp hoverHelp;
    MainWindowHooks mainWindow;
    SpreadsheetDriver spreadsheet;

    FormSlot<ReportingWindow> dialog;
    FormSlot<SettingsWindow> settingsWindow;
    FormSlot<InfoWindow> info;
    FormSlot<ExplainWindow> explain;
    FormSlot<NetworkWindow> network;
    FormSlot<HelpWindow> help;

    // Unloads the help strip. That is the end of it for helpShown at once,
    // although the object itself goes a little later.
    void unloadHelp();
    // Unloads every window but the main one, as the program does when it ends.
    void unloadAll();
};
