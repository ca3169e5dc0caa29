#pragma once

#include <QString>

// One line saying why the program cannot reach an X11 display (none set, a
// Wayland session without XWayland, a display that refuses us), or an empty
// text when the display is reachable. The program shows the line and ends.
QString x11UnavailableMessage();

// The program's own windows are X11 windows even where the session would have
// Qt open them natively on Wayland (QT_QPA_PLATFORM=wayland): only there does
// the walk see them and can they be kept on top.
void useX11ForOwnWindows();

// Under a Wayland session (WAYLAND_DISPLAY set), what the user is told once:
// only the windows shown through XWayland are metered. Empty elsewhere.
QString waylandSessionNotice();
