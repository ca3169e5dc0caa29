#pragma once

#include "app/program_windows.h"
#include "fakes/fake_services.h"
#include "fakes/widget_test_support.h"
#include "meter/ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// The main window on fakes of every platform seam, German formats and an
// info.ini in a temporary folder. The window is made by open(), so that a
// test can write info.ini first.
class MainWindowFixture : public ::testing::Test, protected FakeServices {
protected:
    explicit MainWindowFixture(const QLocale& locale = QLocale(QLocale::German, QLocale::Germany))
        : FakeServices(locale) {
        ensureApplication();
    }
    ~MainWindowFixture() override {
        // Windows unloaded during the test go while the hub they know is there.
        runDeferredDeletes();
        window = nullptr;
        program.reset();
        runDeferredDeletes();
    }
    MainWindow& open() {
        program = std::make_unique<ProgramWindows>(services(), settingsFile, autostart());
        window = &program->mainWindow();
        QObject::connect(window, &MainWindow::programEnded, [this] { ++programEnds; });
        return *window;
    }
    ProgramWindows& hub() { return *program; }
    MeterState& meter() { return hub().meter(); }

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
    void tick() { window->meterTimerTicked(); }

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

    const SettingsFile& iniFile = settingsFile;
    std::unique_ptr<ProgramWindows> program;
    MainWindow* window = nullptr;
    int programEnds = 0;
};
