#include "main_window_fixture.h"

// Scans let window events run after each window, so a button handler can
// run in the middle of a tick or of the Start button.

namespace {

class MainWindowReentryTest : public MainWindowFixture {
protected:
    MainWindow& openWithClientWindows() {
        desktop.add(70, QStringLiteral("WinCIM +"));
        desktop.add(71, QStringLiteral("Editor"));
        desktop.add(72, QStringLiteral("CompuServe"));
        return open();
    }
};

TEST_F(MainWindowReentryTest, ExitInTheMiddleOfATickEndsTheTickUntouched) {
    MainWindow& main = openWithClientWindows();
    events.onPending = [this] { click("Command3"); };
    tick();

    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(main.hasLeft());
    EXPECT_EQ(meter().totalConnectSeconds, 0) << "the abandoned tick counted nothing";
    EXPECT_EQ(events.count, 1) << "the scan stopped after the first window";
    EXPECT_EQ(text("Label4"), QString());
}

TEST_F(MainWindowReentryTest, WindowDestroyedInTheMiddleOfATickIsNotTouched) {
    openWithClientWindows();
    events.onPending = [this] {
        events.onPending = nullptr;
        click("Command3");
        window = nullptr; // the program ends, and the window with it
        program.reset();
    };
    MainWindow* main = window;
    main->meterTimerTicked();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowReentryTest, ExitInTheMiddleOfStartLaunchesNothing) {
    MainWindow& main = open(); // no client window: Start would launch the client
    desktop.add(71, QStringLiteral("Editor"));
    events.onPending = [this] { click("Command3"); };
    click("Command1");

    EXPECT_TRUE(launcher.launched.isEmpty());
    EXPECT_FALSE(main.isMetering());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowReentryTest, TimerDoesNotStartATickInsideARunningTick) {
    openWithClientWindows();
    int nested = 0;
    events.onPending = [this, &nested] {
        ++nested;
        tick();
    };
    tick();

    EXPECT_EQ(nested, 3) << "one inner attempt per window of the outer scan";
    // An extended and a basic client window: one tick counts 10 seconds.
    EXPECT_EQ(meter().totalConnectSeconds, 10);
    EXPECT_EQ(text("Label4"), QStringLiteral("00:00:10"));
    events.onPending = nullptr;
    tick();
    EXPECT_EQ(meter().totalConnectSeconds, 20) << "the next tick runs again";
}

TEST_F(MainWindowReentryTest, SaveAndPauseInTheMiddleOfATickAreSafe) {
    MainWindow& main = openWithClientWindows();
    tick();
    click("Command1");
    events.onPending = [this] {
        events.onPending = nullptr;
        click("Command2");
        click("Command4");
    };
    tick();

    EXPECT_EQ(files.files.value(QStringLiteral("c:\\data\\cost.tvc")).count('\n'), 1);
    EXPECT_FALSE(main.isMetering());
    EXPECT_EQ(meter().counters.extendedHighSeconds, 5) << "counted after the save";
    EXPECT_FALSE(main.hasLeft());
}

} // namespace
