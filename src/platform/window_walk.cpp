/*
 * Passes each titled window, or its owner in its place, to a callback. The window list is taken
 * once at the start, so windows opened during the walk are not visited. Between windows the
 * pending events run, and then keepWalking decides whether the walk goes on.
 */
#include "platform/window_walk.h"

#include <QHash>
#include <optional>

QHash<WindowId, QString> titlesOf(const QList<TopLevelWindow>& windows) {
    QHash<WindowId, QString> titles;
    titles.reserve(windows.size());
    for (const TopLevelWindow& window : windows)
        titles.insert(window.id, window.title);
    return titles;
}

JudgedWindow judgedWindowOf(const TopLevelWindow& window, const QHash<WindowId, QString>& titles,
                            DesktopWindows& desktop) {
    if (window.owner == noWindow)
        return JudgedWindow{window.id, window.title};
    // With window 7 owned by 5, the result is id 5 and the title of 5. An owner missing from the
    // list costs a call to the desktop.
    const auto known = titles.constFind(window.owner);
    return JudgedWindow{window.owner,
                        known != titles.constEnd() ? *known : desktop.windowTitle(window.owner)};
}

void walkTopLevelWindows(DesktopWindows& desktop, UiEvents& events, const JudgeWindow& judge,
                         const KeepWalking& keepWalking) {
    events.walkStarts();
    const QList<TopLevelWindow> windows = desktop.topLevelWindows();
    // Only owned windows (dialogs, a few at most) look titles up by window.
    std::optional<QHash<WindowId, QString>> titles;
    for (const TopLevelWindow& window : windows) {
        if (window.owner != noWindow && !titles)
            titles = titlesOf(windows);
        const JudgedWindow judged = window.owner == noWindow
                                        ? JudgedWindow{window.id, window.title}
                                        : judgedWindowOf(window, *titles, desktop);
        if (!judged.title.isEmpty())
            judge(judged.id, judged.title);
        events.processPending();
        // Asked before the next judge call, since the events just run may have ended its owner; an
        // empty keepWalking lets the walk finish.
        if (keepWalking && !keepWalking())
            return;
    }
}
