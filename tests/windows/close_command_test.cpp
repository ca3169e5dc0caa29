#include "fakes/widget_test_support.h"
#include "platform/locale_formats.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/help_window.h"
#include "windows/ui/info_window.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <gtest/gtest.h>

// Some window managers (openbox) offer a close command even on a window whose
// frame asks for none; it then does what the window's own way out does.

namespace {

void closeByWindowManager(QWidget& window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(&window, &event);
}

struct CloseCommand : testing::Test {
    void SetUp() override { ensureApplication(); }
};

TEST_F(CloseCommand, OnTheExplanationIsItsExit) {
    const LocaleFormats formats(QLocale::c());
    ExplainWindow explain(formats, [] { return CostSituation{}; });
    explain.show();
    QSignalSpy exit(&explain, &ExplainWindow::closeRequested);
    closeByWindowManager(explain);
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(CloseCommand, OnTheHelpStripIsItsTimer) {
    HelpWindow help(nullptr);
    help.show();
    QSignalSpy gone(&help, &HelpWindow::closeTimeReached);
    closeByWindowManager(help);
    EXPECT_EQ(gone.count(), 1);
}

TEST_F(CloseCommand, OnTheInformationWindowHidesIt) {
    InfoWindow info;
    info.show();
    closeByWindowManager(info);
    EXPECT_FALSE(info.isVisible());
}

} // namespace
