#pragma once

#include "platform/window_walk.h"

#include <QString>

// What the latest scan found of the client program's windows. Callers use only
// whether each field is empty.
struct ClientWindowScan {
    QString basicClientTitle;
    QString extendedClientTitle;
};

enum class ScanVariant {
    Start, // decides whether the client has to be launched; marks nothing
    Tick,  // also writes the running cost into every client window's title
};

// Title tests on the title as read, with the letter case given.
bool beginsAsWinCim(const QString& title);
bool beginsAsCompuServe(const QString& title);
bool isExtendedClientTitle(const QString& title);

// Empties both fields and walks every top-level window, writing into scan as it
// goes: button handlers that run between two windows see the fields as the walk
// has left them so far. The tick variant marks client titles with
// totalCostText, all together once every window is judged; a title that
// carries that cost already is left alone. keepWalking is asked after each
// window's pending events; false stops the scan at once without touching scan
// or the desktop again.
void scanClientWindows(ClientWindowScan& scan, DesktopWindows& desktop, UiEvents& events,
                       ScanVariant variant, const QString& totalCostText = QString(),
                       const KeepWalking& keepWalking = {});
