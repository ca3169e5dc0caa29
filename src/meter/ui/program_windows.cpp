/*
 * Builds the hub that the windows share and unloads the windows at the end. Each slot gets a
 * factory that passes this same hub to the window it makes.
 */
#include "meter/ui/program_windows.h"

#include "reporting/ui/reporting_window.h"
#include "settings/ui/settings_window.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/help_window.h"
#include "windows/ui/info_window.h"
#include "windows/ui/network_window.h"

namespace {

template <class T> auto factoryOf(ProgramWindows& windows) {
    return [&windows] { return std::make_unique<T>(windows); };
}

} // namespace

// Members are built in the order of their declaration, so services, settings and meter exist
// before spreadsheet takes them.
ProgramWindows::ProgramWindows(PlatformServices platform)
    : services(platform),
      spreadsheet(
          settings,
          SpreadsheetPlatform{services.desktop, services.events, services.launcher, services.files,
                              services.keystrokes, services.dialogs, &services.dosPaths},
          [this] {
              // The hook is looked up at each call, since it is still empty while this constructor
              // runs.
              if (mainWindow.stopMetering)
                  mainWindow.stopMetering();
          },
          &meter.lifeline),
      dialog(factoryOf<ReportingWindow>(*this)), settingsWindow(factoryOf<SettingsWindow>(*this)),
      info(factoryOf<InfoWindow>(*this)), explain(factoryOf<ExplainWindow>(*this)),
      network(factoryOf<NetworkWindow>(*this)), help(factoryOf<HelpWindow>(*this)) {}

// Defined here, where the window types are complete; the header only declares them.
ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::unloadHelp() {
    help.unload();
    hoverHelp.destroyed();
}

void ProgramWindows::unloadAll() {
    unloadHelp();
    network.unload();
    explain.unload();
    settingsWindow.unload();
    dialog.unload();
    info.unload();
}
