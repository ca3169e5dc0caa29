#include "meter/client_window_scan.h"

#include "meter/mark_client_title.h"

#include <QHash>

namespace {

const QString winCim = QStringLiteral("WinCIM");
const QString compuServe = QStringLiteral("CompuS");

} // namespace

bool beginsAsWinCim(const QString& title) {
    return title.startsWith(winCim);
}

bool beginsAsCompuServe(const QString& title) {
    return title.startsWith(compuServe);
}

bool isExtendedClientTitle(const QString& title) {
    return beginsAsWinCim(title) && title.contains(u'+');
}

void scanClientWindows(ClientWindowScan& scan, DesktopWindows& desktop, UiEvents& events,
                       ScanVariant variant, const QString& totalCostText,
                       const KeepWalking& keepWalking) {
    scan = ClientWindowScan{};
    const bool marking = variant == ScanVariant::Tick;
    // The walk reads all titles up front. A client window judged again for one
    // of its dialogs must be seen with the title this scan gave it, as a fresh
    // read would, so that it is marked in place instead of a second time.
    QHash<WindowId, QString> markedTitles;
    QList<TitleMark> marks;

    const auto mark = [&](WindowId window, const QString& title) {
        if (std::optional<TitleMark> change = titleMark(window, title, totalCostText)) {
            markedTitles.insert(window, change->title);
            marks.append(std::move(*change));
        }
    };
    const auto judge = [&](WindowId window, const QString& titleInList) {
        const QString title = markedTitles.value(window, titleInList);
        if (beginsAsWinCim(title)) {
            if (marking)
                mark(window, title);
            scan.basicClientTitle = title;
        }
        if (isExtendedClientTitle(title)) {
            scan.basicClientTitle.clear();
            scan.extendedClientTitle = title;
        }
        if (beginsAsCompuServe(title)) {
            if (marking)
                mark(window, title);
            scan.basicClientTitle = title;
        }
    };
    walkTopLevelWindows(desktop, events, judge, keepWalking);
    // A walk that was stopped leaves the desktop as it is.
    if (keepWalking && !keepWalking())
        return;
    // The titles go out together once the walk has judged every window, so
    // that no window waits for the server's answer about another.
    writeTitleMarks(desktop, marks);
}
