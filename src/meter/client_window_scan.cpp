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

    const auto judge = [&](WindowId window, const QString& titleInList) {
        const QString title = markedTitles.value(window, titleInList);
        if (beginsAsWinCim(title)) {
            if (marking)
                markedTitles.insert(window, markClientTitle(desktop, window, title, totalCostText));
            scan.basicClientTitle = title;
        }
        if (isExtendedClientTitle(title)) {
            scan.basicClientTitle.clear();
            scan.extendedClientTitle = title;
        }
        if (beginsAsCompuServe(title)) {
            if (marking)
                markedTitles.insert(window, markClientTitle(desktop, window, title, totalCostText));
            scan.basicClientTitle = title;
        }
    };
    walkTopLevelWindows(desktop, events, judge, keepWalking);
}
