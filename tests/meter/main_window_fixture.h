#pragma once

#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "meter/ui/main_window.h"
#include "platform/dos_paths.h"
#include "platform/locale_formats.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// One QApplication for the whole test program, made on first use.
inline void ensureWidgetApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tarvio_widget_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The main window on fakes of every platform seam, German formats and an
// info.ini in a temporary folder. The window is made by open(), so that a
// test can write info.ini first.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
        : dosPaths(home.filePath(QStringLiteral("dosdevices"))),
          iniFile(home.filePath(QStringLiteral("info.ini"))) {
        ensureWidgetApplication();
    }
    ~MainWindowFixture() override {
        // Windows unloaded during the test go while the hub they know is there.
        runDeferredDeletes();
        window.reset();
        runDeferredDeletes();
    }
    static void runDeferredDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PlatformServices services() {
        return PlatformServices{desktop,  events,     serialPort,    clock,   formats,  files,
                                launcher, keystrokes, networkDrives, dialogs, dosPaths, iniFile};
    }
    MainWindow& open() {
        window = std::make_unique<MainWindow>(services());
        QObject::connect(window.get(), &MainWindow::programEnded, [this] { ++programEnds; });
        return *window;
    }
    ProgramWindows& hub() { return window->programWindows(); }
    MeterState& meter() { return hub().meter; }

    QPushButton* button(const char* name) const {
        return window->control<QPushButton>(QString::fromLatin1(name));
    }
    QString text(const char* labelName) const {
        return window->control<QLabel>(QString::fromLatin1(labelName))->text();
    }
    QCheckBox* check(const char* name) const {
        return window->control<QCheckBox>(QString::fromLatin1(name));
    }
    void click(const char* name) { button(name)->click(); }
    QString caption(const char* name) const { return button(name)->text(); }
    void tick() { window->timer1Timer(); }

    QString ini() const {
        QFile file(iniFile.path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeIni(const QString& text) {
        QFile file(iniFile.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QString iniValue(const QString& key) const { return iniFile.read(settingsSection, key, "-"); }

    QTemporaryDir home;
    FakeDesktopWindows desktop;
    FakeUiEvents events;
    FakeSerialPortProbe serialPort; // busy: another program holds the line
    FakeClock clock;                // Tuesday 22 December 2026, 12:00, high-cost time
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    FakeFileSystem files;
    FakeLauncher launcher;
    FakeKeystrokes keystrokes;
    FakeNetworkDrives networkDrives;
    FakeDialogs dialogs;
    DosPaths dosPaths;
    SettingsFile iniFile;
    std::unique_ptr<MainWindow> window;
    int programEnds = 0;
};
