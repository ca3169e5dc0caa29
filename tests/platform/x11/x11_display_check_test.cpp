/*
 * Checks the messages that tell a user whether an X11 display can be reached, and the switch that
 * forces the program's own windows onto X11. The code under test reads its input from environment
 * variables, so the fixture clears both display variables before a test and puts them back
 * afterwards. Each test then sets just the variables its case needs and compares the exact text
 * returned. One case starts a real Xvfb server, because an empty message requires a display that
 * answers.
 */
#include "platform/x11/x11_display_check.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

namespace {

// Sets the environment for one test and puts it back afterwards.
class DisplayEnvironment : public testing::Test {
protected:
    void SetUp() override {
        savedDisplay = qgetenv("DISPLAY");
        savedWayland = qgetenv("WAYLAND_DISPLAY");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        restore("DISPLAY", savedDisplay);
        restore("WAYLAND_DISPLAY", savedWayland);
    }
    static void restore(const char* name, const QByteArray& value) {
        // qgetenv gives a null array for an unset variable, so that variable is removed again
        // rather than left behind with an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedDisplay;
    QByteArray savedWayland;
};

TEST_F(DisplayEnvironment, SaysInOneLineWhyNoX11DisplayIsReachable) {
    EXPECT_EQ(x11UnavailableMessage(),
              QStringLiteral("Tarvio needs an X11 display, and DISPLAY is not set."));

    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(x11UnavailableMessage(),
              QStringLiteral("Tarvio needs X11: this Wayland session offers no XWayland display "
                             "(DISPLAY is not set)."));

    // WAYLAND_DISPLAY is still set from the step above, so this also shows that a DISPLAY with a
    // value decides the message, even in a Wayland session.
    qputenv("DISPLAY", ":9876");
    EXPECT_EQ(x11UnavailableMessage(),
              QStringLiteral("Tarvio cannot open the X11 display \":9876\"."));
}

TEST_F(DisplayEnvironment, IsEmptyWhereTheDisplayAnswers) {
    XvfbServer server;
    ASSERT_FALSE(server.display().isEmpty());
    qputenv("DISPLAY", server.display());
    EXPECT_EQ(x11UnavailableMessage(), QString());
}

// A Wayland session's own windows are never metered: that is said there only.
TEST_F(DisplayEnvironment, TheWaylandNoticeIsForAWaylandSessionOnly) {
    EXPECT_EQ(waylandSessionNotice(), QString());
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(waylandSessionNotice(),
              QStringLiteral("This is a Wayland session: Tarvio meters only the client programs "
                             "whose windows are shown through XWayland. A program running as a "
                             "native Wayland window is not metered, and its connect time is not "
                             "counted."));
}

// Whatever the session asks of Qt, the program's own windows are X11 windows.
TEST_F(DisplayEnvironment, TheProgramsOwnWindowsAreAlwaysX11Windows) {
    // The fixture does not save this variable, so the test does. EXPECT_EQ lets the test carry on
    // after a mismatch, so the restore below still runs.
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "wayland");
    useX11ForOwnWindows();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    restore("QT_QPA_PLATFORM", saved);
}

} // namespace
