/*
 * Drives the right-click entry for the cost history in a program built on fakes. One test triggers
 * the action and follows the window from absent, through visible and reused, to gone after
 * unloadAll. The other gives the program an empty module folder, so that the same trigger ends in
 * a recorded message and no window. Both look the action and the window up afresh by object name.
 */
#include "meter/ui/main_window.h"
#include "program_windows_fixture.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The window comes from its module, whose classes are not this program's:
// it is found by its name.
QWidget* historyWindow() {
    // Qt lists hidden top-level widgets here too, so a null result means that no such window
    // exists, not merely that it is out of sight.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("History"))
            return widget;
    }
    return nullptr;
}

QAction* costHistoryAction(MainWindow& main) {
    return main.findChild<QAction*>(QStringLiteral("costHistory"));
}

TEST(CostHistoryMenu, TheMainWindowsRightClickMenuOpensTheHistoryMadeOnlyThen) {
    ProgramWindowsOnFakes program;
    MainWindow& main = program.windows.mainWindow();
    EXPECT_EQ(main.contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* action = costHistoryAction(main);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Cost history…"));
    EXPECT_EQ(historyWindow(), nullptr);

    action->trigger();
    QWidget* history = historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(program.dialogs.shown.isEmpty()) << program.dialogs.shown.join(u'\n').toStdString();
    // The signal is given by its text because the window's class is unknown here, so Qt resolves
    // it at run time. A wait is made only while "reading" is set; once the reading has ended, the
    // signal might not come again and the wait would run out.
    QSignalSpy shown(history, SIGNAL(historyShown()));
    if (history->property("reading").toBool()) {
        ASSERT_TRUE(shown.wait(10000));
    }

    // Asked again, the same window comes to the front.
    action->trigger();
    EXPECT_EQ(historyWindow(), history);
    program.windows.unloadAll();
    EXPECT_EQ(historyWindow(), nullptr);
}

TEST(CostHistoryMenu, WithoutItsModuleTheHistorySaysWhyAndTheProgramGoesOn) {
    // The folder has to outlive both triggers, because the second one searches it again.
    const QTemporaryDir noModules;
    ProgramWindowsOnFakes program(QLocale(QLocale::English, QLocale::UnitedStates),
                                  ProgramModules({noModules.path()}));
    QAction* action = costHistoryAction(program.windows.mainWindow());
    ASSERT_NE(action, nullptr);

    action->trigger();
    EXPECT_EQ(historyWindow(), nullptr);
    // Asserted, not expected, since first() on an empty list is not allowed.
    ASSERT_EQ(program.dialogs.shown.size(), 1);
    const QString shown = program.dialogs.shown.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("inform [stop] <Tarvio> The cost history cannot "
                                                "be shown.\rThe module tarvio_history.so is in "
                                                "none of the folders ")))
        << shown.toStdString();

    // Asked again, it looks again and says so again.
    action->trigger();
    EXPECT_EQ(program.dialogs.shown.size(), 2);
    EXPECT_TRUE(program.windows.mainWindow().isEnabled());
}

} // namespace
