#include "windows/ui/explain_window.h"

#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

ExplainWindow::ExplainWindow(ProgramWindows& program) : Form(explainLayout()), windows(program) {}
