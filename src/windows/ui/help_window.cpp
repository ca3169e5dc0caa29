#include "windows/ui/help_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

HelpWindow::HelpWindow(ProgramWindows& program) : Form(helpLayout()), windows(program) {}
