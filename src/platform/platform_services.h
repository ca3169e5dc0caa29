#pragma once

#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/dos_paths.h"
#include "platform/file_system.h"
#include "platform/formats.h"
#include "platform/keystroke_sender.h"
#include "platform/network_drives.h"
#include "platform/program_launcher.h"
#include "platform/serial_port_probe.h"
#include "platform/ui_events.h"
#include "platform/user_dialogs.h"

// Everything outside the program that its windows talk to: the real desktop
// in the program, fakes in the tests. info.ini is not among them: it belongs
// to the settings and is handed over beside these.
struct PlatformServices {
    DesktopWindows& desktop;
    UiEvents& events;
    SerialPortProbe& serialPort;
    const Clock& clock;
    const Formats& formats;
    FileSystem& files;
    ProgramLauncher& launcher;
    KeystrokeSender& keystrokes;
    NetworkDrives& networkDrives;
    UserDialogs& dialogs;
    const DosPaths& dosPaths;
};
