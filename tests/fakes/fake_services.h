#pragma once

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "platform/dos_paths.h"
#include "platform/locale_formats.h"
#include "platform/platform_services.h"
#include "platform/session_autostart.h"
#include "settings/settings_file.h"

#include <QLocale>
#include <QTemporaryDir>

// A fake of every platform seam, the named formats of one locale, and a drive
// folder and info.ini in an empty temporary folder, so nothing outside it is touched.
struct FakeServices {
    explicit FakeServices(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : formats(locale), dosPaths(home.filePath(QStringLiteral("dosdevices"))),
          settingsFile(home.filePath(QStringLiteral("info.ini"))) {}

    PlatformServices services() {
        return PlatformServices{desktop,  events,     serialPort,    clock,   formats, files,
                                launcher, keystrokes, networkDrives, dialogs, dosPaths};
    }

    // The autostart entry in the temporary folder, never in the user's session.
    SessionAutostart autostart() const {
        return SessionAutostart(home.filePath(QStringLiteral("autostart/tarvio.desktop")));
    }

    QTemporaryDir home;
    FakeDesktopWindows desktop;
    FakeUiEvents events;
    FakeSerialPortProbe serialPort; // busy: another program holds the line
    FakeClock clock;                // Tuesday 22 December 2026, 12:00
    LocaleFormats formats;
    FakeFileSystem files;
    FakeLauncher launcher;
    FakeKeystrokes keystrokes;
    FakeNetworkDrives networkDrives;
    FakeDialogs dialogs;
    DosPaths dosPaths;
    SettingsFile settingsFile;
};
