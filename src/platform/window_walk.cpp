#include "platform/window_walk.h"

#include <QHash>

void walkTopLevelWindows(DesktopWindows& desktop, UiEvents& events, const JudgeWindow& judge,
                         const KeepWalking& keepWalking) {
    const QList<TopLevelWindow> windows = desktop.topLevelWindows();
    QHash<WindowId, QString> titles;
    titles.reserve(windows.size());
    for (const TopLevelWindow& window : windows)
        titles.insert(window.id, window.title);

    for (const TopLevelWindow& window : windows) {
        WindowId judged = window.id;
        QString title = window.title;
        if (window.owner != noWindow) {
            judged = window.owner;
            const auto known = titles.constFind(judged);
            title = known != titles.constEnd() ? *known : desktop.windowTitle(judged);
        }
        if (!title.isEmpty())
            judge(judged, title);
        events.processPending();
        if (keepWalking && !keepWalking())
            return;
    }
}
