#pragma once

// The program's name on the desktop: its desktop entry, its icon, its metadata
// and its autostart entry are all named after it. The build sets it once, so
// the installed files and the running program cannot disagree.
inline constexpr char desktopEntryId[] = TARVIO_DESKTOP_ID;
