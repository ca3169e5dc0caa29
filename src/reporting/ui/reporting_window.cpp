#include "reporting/ui/reporting_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

ReportingWindow::ReportingWindow(ProgramWindows& program)
    : Form(dialogLayout()), windows(program) {}
