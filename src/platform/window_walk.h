#pragma once

#include "platform/desktop_windows.h"
#include "platform/ui_events.h"

#include <QHash>
#include <functional>

// Walks the top-level windows topmost first. An owned window stands for its
// owner: the callback gets the judged window and its title, and only for titles
// that are not empty. Pending window events run after each window.
using JudgeWindow = std::function<void(WindowId judged, const QString& title)>;

// Asked after the pending events of each window have run: false ends the walk
// at once, before the callback is called again. One of those events may have
// destroyed whatever the callback writes into.
using KeepWalking = std::function<bool()>;

// The window that stands for a top-level window, and its title: an owned
// window stands for its owner, whose title comes from the list where the list
// holds it, else from the desktop.
struct JudgedWindow {
    WindowId id;
    QString title;
};
QHash<WindowId, QString> titlesOf(const QList<TopLevelWindow>& windows);
JudgedWindow judgedWindowOf(const TopLevelWindow& window, const QHash<WindowId, QString>& titles,
                            DesktopWindows& desktop);

void walkTopLevelWindows(DesktopWindows& desktop, UiEvents& events, const JudgeWindow& judge,
                         const KeepWalking& keepWalking = {});
