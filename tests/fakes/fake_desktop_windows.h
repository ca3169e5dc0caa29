#pragma once

#include "platform/desktop_windows.h"

#include <QMap>
#include <QStringList>

// A desktop held in memory: windows in stacking order, topmost first. Every
// change it is asked for is recorded in calls as readable text.
class FakeDesktopWindows : public DesktopWindows {
public:
    struct Window {
        WindowId id = noWindow;
        WindowId owner = noWindow;
        QString title;
        WindowRect rect;
        bool topmost = false;
    };

    QList<Window> windows;
    QStringList calls;
    QString activeTitle;
    WindowId active = noWindow; // set by activateWindowByTitle
    bool keepsOnTop = true;     // false: a desktop that keeps no window on top (sway)

    Window& add(WindowId id, const QString& title, WindowId owner = noWindow,
                WindowRect rect = {10, 20, 310, 220});
    Window* find(WindowId id);
    QString titleOf(WindowId id);

    QList<TopLevelWindow> topLevelWindows() override;
    QString windowTitle(WindowId window) override;
    bool setWindowTitle(WindowId window, const QString& title) override;
    std::optional<WindowRect> windowRect(WindowId window) override;
    bool moveWindow(WindowId window, const WindowRect& rect, bool repaint) override;
    bool setTopmost(WindowId window, bool topmost) override;
    bool activateWindowByTitle(const QString& title) override;
    WindowId activeWindow() override { return active; }
    bool canKeepOnTop() override { return keepsOnTop; }
};
