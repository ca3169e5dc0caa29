#pragma once

#include <QString>

// One line saying why the program cannot reach an X11 display (none set, a
// Wayland session without XWayland, a display that refuses us), or an empty
// text when the display is reachable. The program shows the line and ends.
QString x11UnavailableMessage();
