#include "settings/ui/settings_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

SettingsWindow::SettingsWindow(ProgramWindows& program)
    : Form(settingsLayout()), windows(program) {}
