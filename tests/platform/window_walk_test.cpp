/*
 * Feeds small fake desktops to walkTopLevelWindows and checks under which id and title a window is
 * judged, that events run after windows that are skipped too, and when the walk stops.
 */
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "platform/window_walk.h"

#include <gtest/gtest.h>

namespace {

QStringList judgedTitles(FakeDesktopWindows& desktop, FakeUiEvents& events) {
    QStringList judged;
    walkTopLevelWindows(desktop, events, [&](WindowId id, const QString& title) {
        judged << QStringLiteral("%1:%2").arg(id).arg(title);
    });
    return judged;
}

} // namespace

TEST(WindowWalk, JudgesOwnedWindowsByTheirOwnerAndSkipsEmptyTitles) {
    FakeDesktopWindows desktop;
    // Window 1 belongs to 3 and is judged under that id and title, so 3:WinCIM comes twice. Window
    // 2 has no title and the owner of 4 is not listed, so neither is judged.
    desktop.add(1, QStringLiteral("Open file"), 3);
    desktop.add(2, QString());
    desktop.add(3, QStringLiteral("WinCIM"));
    desktop.add(4, QStringLiteral("Dialog"), 99); // owner outside the list
    FakeUiEvents events;

    EXPECT_EQ(judgedTitles(desktop, events),
              QStringList({QStringLiteral("3:WinCIM"), QStringLiteral("3:WinCIM")}));
    EXPECT_EQ(events.count, 4) << "pending events run after every window";
}

TEST(WindowWalk, EndsWhenAskedAfterTheEventsOfAWindow) {
    FakeDesktopWindows desktop;
    desktop.add(1, QStringLiteral("A"));
    desktop.add(2, QStringLiteral("B"));
    desktop.add(3, QStringLiteral("C"));
    FakeUiEvents events;
    QStringList judged;

    // The condition is asked after a window's events: after A the count is 1 and the walk goes on,
    // after B it is 2 and C is not reached.
    walkTopLevelWindows(
        desktop, events, [&](WindowId, const QString& title) { judged << title; },
        [&] { return events.count < 2; });

    EXPECT_EQ(judged, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}
