#include "meter/mark_client_title.h"

#include <algorithm>

namespace {

const QString costWord = QStringLiteral("Kosten");

} // namespace

QString markedTitle(const QString& title, const QString& totalCostText) {
    const qsizetype word = title.indexOf(costWord);
    if (word < 0)
        return title + costMarker + totalCostText;
    // The two characters before the word are the marker's spaces. A title that
    // has the word nearer its start keeps nothing before it.
    return title.left(std::max<qsizetype>(0, word - 2)) + costMarker + totalCostText;
}

QString markClientTitle(DesktopWindows& desktop, WindowId window, const QString& title,
                        const QString& totalCostText) {
    const QString newTitle = markedTitle(title, totalCostText);
    if (title.contains(costWord)) {
        desktop.setWindowTitle(window, newTitle);
        return newTitle;
    }
    const std::optional<WindowRect> rect = desktop.windowRect(window);
    desktop.setWindowTitle(window, newTitle);
    if (rect)
        desktop.moveWindow(window, *rect, true);
    return newTitle;
}
