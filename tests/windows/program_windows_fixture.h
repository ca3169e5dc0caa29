#pragma once

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "meter/ui/program_windows.h"
#include "platform/dos_paths.h"
#include "platform/locale_formats.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QTemporaryDir>

// One QApplication for the whole test program, made on first use.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_windows";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The window hub on fakes, with the named formats of one locale. Nothing is
// written anywhere; the drive folder and info.ini lie in an empty folder.
struct ProgramWindowsOnFakes {
    explicit ProgramWindowsOnFakes(const QLocale& locale = QLocale(QLocale::English,
                                                                   QLocale::UnitedStates))
        : formats(locale), dosPaths(folder.filePath(QStringLiteral("dosdevices"))),
          settingsFile(folder.filePath(QStringLiteral("info.ini"))),
          windows(PlatformServices{desktop, events, serialPort, clock, formats, files, launcher,
                                   keystrokes, networkDrives, dialogs, dosPaths, settingsFile}) {
        ensureApplication();
    }
    ~ProgramWindowsOnFakes() {
        windows.unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    FakeDesktopWindows desktop;
    FakeUiEvents events;
    FakeSerialPortProbe serialPort;
    FakeClock clock;
    LocaleFormats formats;
    FakeFileSystem files;
    FakeLauncher launcher;
    FakeKeystrokes keystrokes;
    FakeNetworkDrives networkDrives;
    FakeDialogs dialogs;
    DosPaths dosPaths;
    SettingsFile settingsFile;
    ProgramWindows windows;
};
