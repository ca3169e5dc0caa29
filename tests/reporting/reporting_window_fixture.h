/*
 * Provides the fixture for tests that drive the reporting window through its widgets, with fake
 * services behind the program's windows and real temporary directories as drives. The constructor
 * builds the tree, then the windows, then fills in their settings. A test calls costs() to show
 * the window, after which the accessors find its controls by name and the click helpers send mouse
 * events to them. The expect helpers compare the text field and the two action buttons together,
 * since these change as one state.
 */
#pragma once

#include "app/program_windows.h"
#include "fakes/fake_services.h"
#include "fakes/fake_step_timer.h"
#include "fakes/widget_test_support.h"
#include "meter/ui/main_window.h"
#include "reporting/ui/reporting_window.h"
#include "windows/ui/info_window.h"
#include "windows/ui/network_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The program's windows over fakes, with drives c: and d: as real temporary
// directories in an injected drive folder. The journals lie in c:\data.
class ReportingWindowTest : public ::testing::Test, protected FakeServices {
protected:
    // The C locale keeps formatted text independent of the machine's settings. The application
    // object must exist before a widget is created, so ensureApplication() comes ahead of the
    // windows.
    ReportingWindowTest() : FakeServices(QLocale::c()) {
        ensureApplication();
        QDir().mkpath(driveFolder());
        makeDrive(QStringLiteral("c:"), QStringLiteral("drive_c"));
        makeDrive(QStringLiteral("d:"), QStringLiteral("drive_d"));
        makeFile(QStringLiteral("drive_c/data/cost.tvc"));
        makeFile(QStringLiteral("drive_c/data/cost1126.tvc"));
        makeFile(QStringLiteral("drive_c/data/notes.txt"));
        // makeFile() creates missing parents, so this line also makes the archive subdirectory.
        makeFile(QStringLiteral("drive_c/data/archive/cost1025.tvc"));
        makeFile(QStringLiteral("drive_d/top.tvc"));
        QDir().mkpath(native(QStringLiteral("drive_c/empty")));

        windows = std::make_unique<ProgramWindows>(services(), settingsFile, autostart());
        // The spreadsheet action waits on the fake timer, which must therefore outlive the
        // windows.
        windows->spreadsheet().useStepTimer(steps);
        // This is a reference into the windows' own settings, so the assignments below take effect
        // without being handed back.
        ProgramSettings& settings = windows->settings();
        settings.dataDirectory = QStringLiteral("c:\\data\\");
        settings.journalPath = QStringLiteral("c:\\data\\cost.tvc");
        settings.excelPath = QStringLiteral("c:\\excel\\excel.exe");
        settings.chartMacroPath = QStringLiteral("c:\\excel\\chart.xlm");
        settings.reportMacroPath = QStringLiteral("c:\\excel\\report.xlm");
        settings.spreadsheetLanguage = QStringLiteral("E");
    }

    // The windows go first, while the fakes they use are still alive; deletions they left queued
    // are then run instead of leaking into the next test.
    ~ReportingWindowTest() override {
        windows.reset();
        runDeferredDeletes();
    }

    QString driveFolder() const { return home.path() + QStringLiteral("/dosdevices"); }
    QString native(const QString& relative) const { return home.path() + u'/' + relative; }
    void makeDrive(const QString& drive, const QString& target) {
        QDir().mkpath(native(target));
        QFile::link(native(target), driveFolder() + u'/' + drive);
    }
    void makeFile(const QString& relative) {
        QDir().mkpath(QFileInfo(native(relative)).path());
        QFile file(native(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Metering on, by "&Pause" and "&Resume"; the spreadsheet actions stop it.
    void startMetering() const {
        auto* pauseOrResume =
            windows->mainWindow().control<QPushButton>(QStringLiteral("Command4"));
        // One button toggles both ways: the first click pauses and the second resumes, so metering
        // must be on at the start for this to end with it on.
        pauseOrResume->click();
        pauseOrResume->click();
        ASSERT_TRUE(windows->mainWindow().isMetering());
    }
    bool isMetering() const { return windows->mainWindow().isMetering(); }

    // What "&Costs" does.
    ReportingWindow* costs() {
        ReportingWindow* window = windows->reporting().show();
        windows->info().show();
        return window;
    }

    ReportingWindow* window() const { return windows->reporting().get(); }
    // The window is dereferenced without a check, so the reporting window has to exist first, as
    // it does after costs(). The same holds for the accessors built on this.
    template <class T> T* control(const char* name) const {
        return window()->control<T>(QString::fromLatin1(name));
    }
    QComboBox* drive1() const { return control<QComboBox>("Drive1"); }
    QListWidget* dir1() const { return control<QListWidget>("Dir1"); }
    QListWidget* file1() const { return control<QListWidget>("File1"); }
    QLineEdit* rfile() const { return control<QLineEdit>("rfile"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }

    // Trimming keeps any padding around the entries out of comparisons; entry() looks names up in
    // the same way.
    static QStringList texts(const QListWidget* list) {
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text().trimmed();
        return shown;
    }
    static QStringList texts(const QComboBox* box) {
        QStringList shown;
        for (int row = 0; row < box->count(); ++row)
            shown << box->itemText(row);
        return shown;
    }
    // The path of Dir1, whose entry is the current one until the user clicks another.
    QString dirPath() const { return window()->chooser().directoryPath(); }
    // Returns the data stored with the entry, not its displayed text, and an empty string when no
    // entry is current.
    QString currentDirEntry() const {
        const QListWidgetItem* current = dir1()->currentItem();
        return current ? current->data(Qt::UserRole).toString() : QString();
    }

    // Returns the first match. A missing name records a failure and gives null, which the click
    // helpers test before using it; ASSERT could not be used in a function that returns a value.
    static QListWidgetItem* entry(const QListWidget* list, const QString& name) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().trimmed() == name)
                return list->item(row);
        ADD_FAILURE() << "no entry " << name.toStdString();
        return nullptr;
    }
    // Item views take mouse events on their viewport, and visualItemRect() uses the viewport's
    // coordinates, so the click is sent there.
    static void click(QListWidget* list, const QString& name) {
        if (QListWidgetItem* item = entry(list, name))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
    }
    static void doubleClick(QListWidget* list, const QString& name) {
        // The double-click event alone, without the press before it, would
        // not reach the item.
        if (QListWidgetItem* item = entry(list, name)) {
            // The point is worked out before the first click, and the item is not touched
            // afterwards, so a handler that refills the list cannot leave a dangling pointer in
            // use here.
            const QPoint centre = list->visualItemRect(item).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        }
    }
    // An unknown drive gives index -1, which clears the selection. Setting the index in code emits
    // currentIndexChanged but not activated.
    void chooseDrive(const QString& drive) { drive1()->setCurrentIndex(drive1()->findText(drive)); }

    void expectNothingChosen() {
        EXPECT_EQ(rfile()->text(), QStringLiteral("*.tvc"));
        EXPECT_FALSE(button("Command1")->isEnabled());
        EXPECT_FALSE(button("Command2")->isEnabled());
    }
    void expectChosen(const QString& journal) {
        EXPECT_EQ(rfile()->text(), journal);
        EXPECT_TRUE(button("Command1")->isEnabled());
        EXPECT_TRUE(button("Command2")->isEnabled());
    }

    FakeStepTimer steps; // the spreadsheet action's waits
    // Held by pointer because the windows can be built only after ensureApplication() has run in
    // the constructor body, and so that the destructor can drop them early.
    std::unique_ptr<ProgramWindows> windows;
};
