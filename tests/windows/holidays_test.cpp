/*
 * Takes holidays along their two ways into the meter, the edit window and the settings file. The
 * first test ticks once on a plain Tuesday, lists that day through the menu, ticks again and
 * compares flag, counters and explanation. The second writes the list before the program's windows
 * are built and finds the date in the meter straight after.
 */
#include "meter/ui/main_window.h"
#include "program_windows_fixture.h"
#include "settings/holiday_calendar.h"
#include "settings/ui/holidays_window.h"
#include "windows/ui/explain_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Holidays in the running program: read at start, explained as a weekend,
// and edited from the main window's right-click menu, priced from the next tick.

namespace {

const QString weekend = QStringLiteral("No prime charge at Weekend");
const QString daytime = QStringLiteral("Time: >8 and <19 o\u00B4clock");

// Gives the text of the label that explains the daytime charge, as a new window shows it.
QString explainedReason(ProgramWindowsOnFakes& program) {
    program.windows.explain().unload(); // each opening explains afresh
    ExplainWindow* window = program.windows.explain().show();
    return window->control<QLabel>(QStringLiteral("Label3"))->text();
}

TEST(Holidays, AListedWeekdayIsExplainedAndPricedAsAWeekend) {
    ProgramWindowsOnFakes program; // Tuesday 22 December 2026, 12:00, no holidays
    program.desktop.add(1, QStringLiteral("WinCIM +"));
    program.windows.mainWindow().meterTimerTicked();
    EXPECT_TRUE(program.windows.meter().isHighCostTime) << "Tuesday noon, no holiday yet";
    EXPECT_EQ(explainedReason(program), daytime);

    QAction* menuEntry =
        program.windows.mainWindow().findChild<QAction*>(QStringLiteral("holidays"));
    ASSERT_TRUE(menuEntry);
    EXPECT_EQ(menuEntry->text(), QStringLiteral("Holidays…"));
    menuEntry->trigger();
    // Searched for among the main window's children only after the trigger, and asserted before it
    // is used, as findChild gives null when there is none.
    auto* window = program.windows.mainWindow().findChild<HolidaysWindow*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("holidaysField"));
    EXPECT_EQ(field->text(), QString());
    field->setText(QStringLiteral("12-22, easter-2"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Easter Sunday of 2027 is 28 March, so "easter-2" means 26 March. The entry was typed in
    // 2026, which shows that the rule holds for other years too.
    EXPECT_TRUE(program.windows.meter().holidays.contains(QDate(2027, 3, 26)));

    program.clock.advanceSeconds(5);
    program.windows.mainWindow().meterTimerTicked();
    EXPECT_FALSE(program.windows.meter().isHighCostTime);
    EXPECT_EQ(program.windows.meter().currentWeekday, 3) << "the calendar's weekday stays";
    // Five seconds stand under high from before the change and five under low from after it: the
    // new list does not move what has already been counted.
    EXPECT_EQ(program.windows.meter().counters.extendedHighSeconds, 5);
    EXPECT_EQ(program.windows.meter().counters.extendedLowSeconds, 5);
    EXPECT_EQ(explainedReason(program), weekend);
}

TEST(Holidays, AreReadFromInfoIniAtStart) {
    ensureApplication();
    FakeServices fakes;
    // Written before ProgramWindows is constructed, since the list is read at start. That is why
    // this test builds the fakes itself and does not use the ready-made fixture.
    ASSERT_TRUE(fakes.settingsFile.write(settingsSection, holidaysKey, "12-22"));
    ProgramWindows windows(fakes.services(), fakes.settingsFile, fakes.autostart(),
                           ProgramModules({QStringLiteral(TARVIO_MODULES_DIR)}));
    EXPECT_TRUE(windows.meter().holidays.contains(QDate(2026, 12, 22)));
    // The windows are unloaded and their deferred deletions run while the fakes they were built on
    // still exist.
    windows.unloadAll();
    runDeferredDeletes();
}

} // namespace
