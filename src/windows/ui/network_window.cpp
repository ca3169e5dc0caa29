#include "windows/ui/network_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

NetworkWindow::NetworkWindow(ProgramWindows& program) : Form(networkLayout()), windows(program) {}
