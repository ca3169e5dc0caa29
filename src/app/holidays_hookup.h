#pragma once

class ProgramWindows;

// The holidays priced as weekends: read from info.ini for the meter, and
// "Holidays…" in the main window's right-click menu to edit them, applied at
// once when saved.
void offerHolidays(ProgramWindows& windows);
