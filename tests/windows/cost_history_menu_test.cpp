#include "journal/ui/history/history_window.h"
#include "meter/ui/main_window.h"
#include "program_windows_fixture.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

HistoryWindow* historyWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* history = qobject_cast<HistoryWindow*>(widget))
            return history;
    }
    return nullptr;
}

TEST(CostHistoryMenu, TheMainWindowsRightClickMenuOpensTheHistoryMadeOnlyThen) {
    ProgramWindowsOnFakes program;
    MainWindow& main = program.windows.mainWindow();
    EXPECT_EQ(main.contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* action = main.findChild<QAction*>(QStringLiteral("costHistory"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Cost history…"));
    EXPECT_EQ(historyWindow(), nullptr);

    action->trigger();
    HistoryWindow* history = historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    QSignalSpy shown(history, &HistoryWindow::historyShown);
    if (history->isReading()) {
        ASSERT_TRUE(shown.wait(10000));
    }

    // Asked again, the same window comes to the front.
    action->trigger();
    EXPECT_EQ(historyWindow(), history);
    program.windows.unloadAll();
    EXPECT_EQ(historyWindow(), nullptr);
}

} // namespace
