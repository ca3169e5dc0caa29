#pragma once

#include "platform/desktop_windows.h"
#include "platform/ui_events.h"

#include <functional>

// Walks the top-level windows topmost first. An owned window stands for its
// owner: the callback gets the judged window and its title, and only for titles
// that are not empty. Pending window events run after each window.
using JudgeWindow = std::function<void(WindowId judged, const QString& title)>;

void walkTopLevelWindows(DesktopWindows& desktop, UiEvents& events, const JudgeWindow& judge);
