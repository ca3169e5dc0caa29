#pragma once

#include "platform/desktop_windows.h"

#include <QString>

// The marker that the cost text follows in a client window's title.
inline const QString costMarker = QStringLiteral("  Kosten ");

// The title that carries the cost text: an earlier cost text, and the two
// spaces before the word, is replaced; otherwise the marker and the cost are
// appended. The word is searched with the letter case given.
QString markedTitle(const QString& title, const QString& totalCostText);

// Gives a client window its marked title and returns it. A window marked for
// the first time is placed again at its own rectangle so that its frame, with
// the new title, is drawn anew; a window whose rectangle cannot be read (it has
// gone) is not moved.
QString markClientTitle(DesktopWindows& desktop, WindowId window, const QString& title,
                        const QString& totalCostText);
