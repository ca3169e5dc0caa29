#pragma once

#include "app/qt_ui_events.h"
#include "app/stand_in_platform.h"
#include "layouts/ui/message_boxes.h"
#include "meter/ui/platform_services.h"
#include "platform/dos_paths.h"
#include "platform/gio/gio_network_drives.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_file_system.h"
#include "platform/system_clock.h"
#include "settings/settings_file.h"

// The platform the program runs on: one object of each kind, alive for the
// whole run. To wire in a real implementation, change the type of its member.
class RealPlatform {
public:
    RealPlatform();

    PlatformServices services();

private:
    DosPaths dosPaths;
    SettingsFile settingsFile;
    NoDesktopWindows desktop;
    QtUiEvents events;
    FreePortProbe serialPort;
    SystemClock clock;
    LocaleFormats formats;
    PosixFileSystem files;
    DetachedLauncher launcher;
    NoKeystrokes keystrokes;
    GioNetworkDrives networkDrives;
    MessageBoxes dialogs;
};
