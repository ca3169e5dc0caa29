#pragma once

#include "app/qt_ui_events.h"
#include "layouts/forms/message_boxes.h"
#include "platform/dos_paths.h"
#include "platform/locale_formats.h"
#include "platform/network_drives_on_demand.h"
#include "platform/platform_services.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_program_launcher.h"
#include "platform/posix/posix_serial_port_probe.h"
#include "platform/system_clock.h"
#include "platform/wayland/desktop_with_wayland_windows.h"
#include "platform/wayland/wayland_toplevels.h"
#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_made_on_first_use.h"
#include "settings/settings_file.h"

#include <memory>

// The platform the program runs on: one object of each kind, alive for the
// whole run. The desktop and the keystrokes use X11 connections of their own.
// Made once the application is there: the modules are found beside it.
class RealPlatform {
public:
    RealPlatform();

    PlatformServices services();
    const SettingsFile& settings() const { return settingsFile_; }
    // Whether the Wayland compositor lists its native windows to the walk.
    bool seesWaylandWindows() const { return withWaylandWindows_ != nullptr; }

private:
    DosPaths dosPaths_;
    SettingsFile settingsFile_;
    X11DesktopWindows desktop_;
    std::unique_ptr<WaylandToplevels> waylandWindows_;
    std::unique_ptr<DesktopWithWaylandWindows> withWaylandWindows_;
    QtUiEvents events_;
    PosixSerialPortProbe serialPort_;
    SystemClock clock_;
    LocaleFormats formats_;
    PosixFileSystem files_;
    PosixProgramLauncher launcher_;
    X11KeystrokesOnFirstUse keystrokes_;
    NetworkDrivesOnDemand networkDrives_;
    MessageBoxes dialogs_;
};
