#pragma once

// Stand-ins for the X11 desktop, the serial probe and the keystroke sender
// until the real ones are wired in (see real_platform.h).

#include "platform/desktop_windows.h"
#include "platform/keystroke_sender.h"
#include "platform/program_launcher.h"
#include "platform/serial_port_probe.h"

// A desktop that shows no windows and keeps no window on top.
class NoDesktopWindows : public DesktopWindows {
public:
    QList<TopLevelWindow> topLevelWindows() override { return {}; }
    QString windowTitle(WindowId) override { return {}; }
    bool setWindowTitle(WindowId, const QString&) override { return false; }
    std::optional<WindowRect> windowRect(WindowId) override { return std::nullopt; }
    bool moveWindow(WindowId, const WindowRect&, bool) override { return false; }
    bool setTopmost(WindowId, bool) override { return true; }
    bool activateWindowByTitle(const QString&) override { return false; }
};

// Every port is free: the line is never busy, so nothing is counted.
class FreePortProbe : public SerialPortProbe {
public:
    bool canOpen(const QString&) override { return true; }
};

// Types nothing.
class NoKeystrokes : public KeystrokeSender {
public:
    bool sendKeystrokes(const QString&, bool) override { return false; }
};

// Starts a program found through PATH, detached from ours. The window style
// is the started program's business on this desktop.
class DetachedLauncher : public ProgramLauncher {
public:
    LaunchResult launchProgram(const QString& program, int windowStyle) override;
};
