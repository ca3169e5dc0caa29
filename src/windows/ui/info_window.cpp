#include "windows/ui/info_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

InfoWindow::InfoWindow(ProgramWindows& program) : Form(infoLayout()), windows(program) {}
