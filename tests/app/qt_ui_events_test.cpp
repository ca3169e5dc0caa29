/*
 * Checks on a clock moved by hand when QtUiEvents lets waiting Qt events run. A test starts a
 * walk, queues a zero timer and sees whether processPending runs it, which needs turnInterval to
 * have passed.
 */
#include "app/qt_ui_events.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Keeps its value between tests, so they add to it.
QtUiEvents::Clock::time_point fakeNow;

QtUiEvents::Clock::time_point readFakeNow() {
    return fakeNow;
}

class QtUiEventsTest : public ::testing::Test {
protected:
    int argc_ = 1;
    // QCoreApplication refers to argc and argv for its whole life, so both stand before app_.
    char name_[8] = "tarvio";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
};

// One event waiting in the loop, as a click would.
struct WaitingEvent {
    bool ran = false;
    WaitingEvent() {
        // The timer holds this object's address.
        QTimer::singleShot(0, [this] { ran = true; });
    }
};

TEST_F(QtUiEventsTest, AWalkRunsWaitingEventsOnceAMillisecondHasPassedSinceItStarted) {
    QtUiEvents events(&readFakeNow);
    fakeNow += std::chrono::seconds(5); // the last walk was a tick ago
    WaitingEvent click;
    events.walkStarts();
    events.processPending();
    EXPECT_FALSE(click.ran) << "the loop that ran the tick has just turned";
    fakeNow += QtUiEvents::turnInterval;
    events.processPending();
    EXPECT_TRUE(click.ran);
}

TEST_F(QtUiEventsTest, ALongWalkKeepsTurningTheLoop) {
    QtUiEvents events(&readFakeNow);
    events.walkStarts();
    for (int window = 0; window < 3; ++window) {
        WaitingEvent click;
        fakeNow += QtUiEvents::turnInterval;
        events.processPending();
        EXPECT_TRUE(click.ran) << "window " << window;
    }
}

} // namespace
