#include "windows/hover_help.h"

#include <QHash>

QString helpTextFor(const QString& buttonName) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("Command1"), QStringLiteral("Starts WinCIM and the cost calculation")},
        {QStringLiteral("Command2"),
         QStringLiteral("Saves the current data. and starts counting again")},
        {QStringLiteral("Command3"),
         QStringLiteral("Exits the Program with or without saveing the date")},
        {QStringLiteral("Command4"), QStringLiteral("Suspends/Resumes the calculation")},
        {QStringLiteral("Command5"), QStringLiteral("Grafik Cost reporting funktion")},
        {QStringLiteral("Command6"), QStringLiteral("Shows Configuration Panel")},
        {QStringLiteral("Command7"), QStringLiteral("Toggels the always on top status")},
        {QStringLiteral("Command8"), QStringLiteral("Lists how the costs per hour are calculated")},
    };
    return texts.value(buttonName);
}

QPoint helpStripTopLeft(const QRect& mainWindowFrame) {
    // Top plus height, not QRect::bottom(), which is one less.
    return QPoint(mainWindowFrame.x(), mainWindowFrame.y() + mainWindowFrame.height());
}

std::optional<QString> HoverHelp::buttonHovered(const QString& buttonName) {
    if (helpShown_)
        return std::nullopt;
    const QString text = helpTextFor(buttonName);
    if (text.isEmpty())
        return std::nullopt;
    helpShown_ = true;
    return text;
}
