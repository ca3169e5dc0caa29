/*
 * Sends mouse moves to the main window's controls and watches the help strip that the hub loads
 * and unloads. A move over an enabled button shows the strip, further button moves leave it alone,
 * and the background, a disabled button, the timer or leaving the program takes it away. After
 * that the next button move makes a new strip. The tests ask the hub for the strip and compare
 * pointers to tell a kept one from a fresh one.
 */
#include "meter/main_window_fixture.h"
#include "windows/ui/help_window.h"

#include <QMouseEvent>

namespace {

class HelpStripTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindow& main = open();
        main.show();
    }

    // A move without a pressed mouse button, delivered as the application
    // delivers it: to the widget under the mouse, then to its parents while
    // they ignore it.
    static void moveOver(QWidget* widget, QPoint at = QPoint(3, 3)) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    void hover(const char* buttonName) { moveOver(button(buttonName)); }
    // A point of the main window that no control covers.
    void moveOverBackground() {
        const QPoint gap(window->twips().toPixelsX(810), window->twips().toPixelsY(1600));
        ASSERT_EQ(window->childAt(gap), nullptr);
        moveOver(window, gap);
    }

    // Asked of the hub each time, because an unload followed by another hover puts a different
    // object in its place.
    HelpWindow* strip() { return hub().help().get(); }
    bool helpShown() { return hub().helpShown(); }
};

TEST_F(HelpStripTest, ButtonHoverShowsItsLineUnderTheMainWindow) {
    hover("Command1");
    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_TRUE(helpShown());
    EXPECT_EQ(strip()->helpText(), QStringLiteral("Starts WinCIM and the cost calculation"));

    const QRect main = window->frameGeometry();
    // Top plus height is the first row below the frame. QRect::bottom() is one less and would let
    // the strip overlap the window by a pixel.
    EXPECT_EQ(strip()->frameGeometry().topLeft(), QPoint(main.left(), main.top() + main.height()));
    EXPECT_EQ(strip()->width(), strip()->twips().toPixelsX(5175));
    EXPECT_TRUE(strip()->testAttribute(Qt::WA_ShowWithoutActivating))
        << "the main window keeps the focus";
}

TEST_F(HelpStripTest, FurtherHoversChangeNothingWhileItShows) {
    hover("Command4");
    HelpWindow* first = strip();
    // With the main window 30 pixels lower, a strip placed anew by the next hovers would no longer
    // be at its old height.
    window->move(window->pos() + QPoint(40, 30));
    hover("Command8");
    hover("Command4");
    EXPECT_EQ(strip(), first);
    EXPECT_EQ(strip()->helpText(), QStringLiteral("Suspends/Resumes the calculation"));
    const QRect main = window->frameGeometry();
    EXPECT_NE(strip()->frameGeometry().top(), main.top() + main.height())
        << "the strip stays where it was put";
}

TEST_F(HelpStripTest, BackgroundUnloadsItAndTheNextButtonShowsAFreshOne) {
    hover("Command1");
    HelpWindow* first = strip();
    moveOverBackground();
    EXPECT_FALSE(hub().help().isLoaded());
    EXPECT_FALSE(helpShown());

    click("Command4"); // the pause text is the same whatever the caption
    hover("Command4");
    ASSERT_TRUE(hub().help().isLoaded());
    // Deletion of an unloaded strip is deferred, so the first one still occupies its address and
    // the new one cannot have been given the same.
    EXPECT_NE(strip(), first);
    EXPECT_EQ(strip()->helpText(), QStringLiteral("Suspends/Resumes the calculation"));
}

TEST_F(HelpStripTest, LabelsAndControlsOtherThanButtonsDoNothing) {
    moveOver(window->control<QLabel>(QStringLiteral("Label5")));
    moveOver(check("Check2"));
    EXPECT_FALSE(hub().help().isLoaded());

    hover("Command2");
    // Now with a strip showing: the same two controls that did not open one must not close one
    // either.
    moveOver(window->control<QLabel>(QStringLiteral("Label3")));
    moveOver(check("Check2"));
    EXPECT_TRUE(hub().help().isLoaded()) << "only the bare background takes it away";
    EXPECT_EQ(strip()->helpText(),
              QStringLiteral("Saves the current data. and starts counting again"));
}

TEST_F(HelpStripTest, ADisabledButtonIsAsTheBackground) {
    button("Command5")->setEnabled(false); // "&Costs" without a spreadsheet program
    // Qt lets a disabled widget ignore mouse events, so the move climbs to its parents.
    hover("Command5");
    EXPECT_FALSE(hub().help().isLoaded()) << "no line for a button that cannot be pressed";

    hover("Command1");
    ASSERT_TRUE(hub().help().isLoaded());
    hover("Command5");
    EXPECT_FALSE(hub().help().isLoaded()) << "it takes the strip away as the background does";
    EXPECT_FALSE(helpShown());
}

TEST_F(HelpStripTest, ItsTimerUnloadsIt) {
    hover("Command7");
    HelpWindow* shown = strip();
    QTimer* timer = shown->timer(QStringLiteral("Timer1"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);

    // The slot is called directly, which spares the test the five seconds of the timer. The
    // pointer stays usable after the unload because the object is deleted later.
    shown->closeTimerTicked();
    EXPECT_FALSE(hub().help().isLoaded());
    EXPECT_FALSE(helpShown());
    EXPECT_FALSE(timer->isActive()) << "an unloaded strip keeps no timer running";

    hover("Command3");
    ASSERT_TRUE(hub().help().isLoaded());
    shown->closeTimerTicked(); // the old strip, not yet deleted, leaves the new one alone
    EXPECT_TRUE(hub().help().isLoaded());
    EXPECT_TRUE(helpShown());
}

TEST_F(HelpStripTest, MainWindowStaysUsableWhileItShows) {
    hover("Command4");
    click("Command4");
    EXPECT_EQ(caption("Command4"), QStringLiteral("&Resume"));
    // The button that exits the program. The result is read from the hub, since the strip itself
    // may no longer be there to ask.
    click("Command3");
    EXPECT_FALSE(hub().help().isLoaded()) << "leaving takes the strip along";
    EXPECT_FALSE(helpShown());
}

} // namespace
