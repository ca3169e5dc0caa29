#pragma once

#include "platform/desktop_windows.h"

#include <QList>
#include <QString>
#include <optional>

// The marker that the cost text follows in a client window's title.
inline const QString costMarker = QStringLiteral("  Kosten ");

// The title that carries the cost text: an earlier cost text, and the two
// spaces before the word, is replaced; otherwise the marker and the cost are
// appended. The word is searched with the letter case given.
QString markedTitle(const QString& title, const QString& totalCostText);

// A client window's marked title, as a walk decides it.
struct TitleMark {
    WindowId window = noWindow;
    QString title;
    bool first = false; // the title carried no cost text yet
};

// The mark that a client window's title calls for; nothing where the title
// carries it already, so an unchanged cost writes nothing.
std::optional<TitleMark> titleMark(WindowId window, const QString& title,
                                   const QString& totalCostText);

// Gives client windows their marked titles, all in one go after the walk. A
// window marked for the first time is placed again at its own rectangle so
// that its frame, with the new title, is drawn anew; a window whose rectangle
// cannot be read (it has gone) is not moved.
void writeTitleMarks(DesktopWindows& desktop, const QList<TitleMark>& marks);
