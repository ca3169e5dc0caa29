/*
 * Puts the running cost into client window titles in two stages: titleMark decides for one window
 * whether its title must change, and writeTitleMarks applies the collected changes together. Both
 * the replacement of an old cost and the first-time flag depend on finding the same cost word in
 * the title.
 */
#include "meter/mark_client_title.h"

#include <algorithm>

namespace {

const QString costWord = QStringLiteral("Kosten");

} // namespace

QString markedTitle(const QString& title, const QString& totalCostText) {
    // In "Term  Kosten 1,20" the word is at index 6, so the first 4 characters stay; everything
    // after them is replaced by the marker and the new cost.
    const qsizetype word = title.indexOf(costWord);
    if (word < 0)
        return title + costMarker + totalCostText;
    // The two characters before the word are the marker's spaces. A title that
    // has the word nearer its start keeps nothing before it.
    return title.left(std::max<qsizetype>(0, word - 2)) + costMarker + totalCostText;
}

std::optional<TitleMark> titleMark(WindowId window, const QString& title,
                                   const QString& totalCostText) {
    QString marked = markedTitle(title, totalCostText);
    if (marked == title)
        return std::nullopt;
    return TitleMark{window, std::move(marked), !title.contains(costWord)};
}

void writeTitleMarks(DesktopWindows& desktop, const QList<TitleMark>& marks) {
    QList<TitleChange> changes;
    QList<std::pair<WindowId, WindowRect>> redraws;
    changes.reserve(marks.size());
    for (const TitleMark& mark : marks) {
        changes.append(TitleChange{mark.window, mark.title});
        if (!mark.first)
            continue;
        if (const std::optional<WindowRect> rect = desktop.windowRect(mark.window))
            redraws.append({mark.window, *rect});
    }
    if (changes.isEmpty())
        return;
    desktop.setWindowTitles(changes);
    for (const auto& [window, rect] : redraws)
        desktop.moveWindow(window, rect, true);
}
