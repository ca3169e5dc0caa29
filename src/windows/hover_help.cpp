/*
 * Supplies the text and position of the help strip and lets one flag decide when a strip may be
 * created. buttonHovered() hands out a text once and then nothing until destroyed() has cleared
 * the flag.
 */
#include "windows/hover_help.h"

// There is no default case, so a compiler can warn about a button without a text. A value outside
// the list gets a null string.
QString helpTextFor(MainButton button) {
    switch (button) {
    case MainButton::Start:
        return QStringLiteral("Starts WinCIM and the cost calculation");
    case MainButton::Save:
        return QStringLiteral("Saves the current data. and starts counting again");
    case MainButton::Exit:
        return QStringLiteral("Exits the Program with or without saveing the date");
    case MainButton::PauseOrResume:
        return QStringLiteral("Suspends/Resumes the calculation");
    case MainButton::Costs:
        return QStringLiteral("Grafik Cost reporting funktion");
    case MainButton::Settings:
        return QStringLiteral("Shows Configuration Panel");
    case MainButton::TopOfDesk:
        return QStringLiteral("Toggels the always on top status");
    case MainButton::Explain:
        return QStringLiteral("Lists how the costs per hour are calculated");
    }
    return QString();
}

// A frame at y 100 with height 50 puts the strip at 150, where bottom() would give 149.
QPoint helpStripTopLeft(const QRect& mainWindowFrame) {
    // Top plus height, not QRect::bottom(), which is one less.
    return QPoint(mainWindowFrame.x(), mainWindowFrame.y() + mainWindowFrame.height());
}

std::optional<QString> HoverHelp::buttonHovered(MainButton button) {
    if (helpShown_)
        return std::nullopt;
    // Set before the strip exists, so a caller that never reports destroyed() gets no further
    // text.
    helpShown_ = true;
    return helpTextFor(button);
}
