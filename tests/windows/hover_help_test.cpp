#include "windows/hover_help.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QRect mainWindow(4305, 6000, 5175, 1830); // twips, outer frame

TEST(HelpTexts, OneLinePerMainWindowButton) {
    const QStringList expected = {
        "Starts WinCIM and the cost calculation",
        "Saves the current data. and starts counting again",
        "Exits the Program with or without saveing the date",
        "Suspends/Resumes the calculation",
        "Grafik Cost reporting funktion",
        "Shows Configuration Panel",
        "Toggels the always on top status",
        "Lists how the costs per hour are calculated",
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(helpTextFor(QStringLiteral("Command%1").arg(i + 1)), expected[i]);
    EXPECT_EQ(helpTextFor(QStringLiteral("Label1")), QString());
}

TEST(HoverHelp, HangsTheStripUnderTheMainWindowsOuterFrame) {
    HoverHelp help;
    const auto strip = help.buttonHovered(QStringLiteral("Command4"), mainWindow);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->text, QStringLiteral("Suspends/Resumes the calculation"));
    EXPECT_EQ(strip->topLeft, QPoint(4305, 7830));
    EXPECT_EQ(strip->widthTwips, 5175);
    EXPECT_TRUE(help.helpShown());
}

TEST(HoverHelp, AStillMouseGetsOneStripUntilTheTimerEndsIt) {
    HoverHelp help;
    ASSERT_TRUE(help.buttonHovered(QStringLiteral("Command1"), mainWindow));
    // Further moves over any button, even after the main window moved, change nothing.
    EXPECT_FALSE(help.buttonHovered(QStringLiteral("Command1"), mainWindow));
    EXPECT_FALSE(help.buttonHovered(QStringLiteral("Command4"), mainWindow.translated(500, 500)));
    EXPECT_TRUE(help.timerTicked());
    help.destroyed();
    EXPECT_FALSE(help.helpShown());
    EXPECT_FALSE(help.timerTicked()) << "a late tick of a gone strip does nothing";

    const auto next =
        help.buttonHovered(QStringLiteral("Command4"), mainWindow.translated(500, 500));
    ASSERT_TRUE(next) << "the next move over a button shows a fresh strip";
    EXPECT_EQ(next->topLeft, QPoint(4805, 8330)) << "placed under the new position";
}

TEST(HoverHelp, TheBackgroundBetweenButtonsEndsTheStripAndOpensTheWayForTheNext) {
    HoverHelp help;
    EXPECT_FALSE(help.backgroundHovered()) << "no strip, nothing to destroy";
    ASSERT_TRUE(help.buttonHovered(QStringLiteral("Command1"), mainWindow));
    EXPECT_TRUE(help.backgroundHovered());
    help.destroyed();
    const auto pause = help.buttonHovered(QStringLiteral("Command4"), mainWindow);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->text, QStringLiteral("Suspends/Resumes the calculation"));
}

TEST(HoverHelp, AControlWithoutHelpLeavesTheStateAlone) {
    HoverHelp help;
    EXPECT_FALSE(help.buttonHovered(QStringLiteral("Label3"), mainWindow));
    EXPECT_FALSE(help.helpShown());
}

} // namespace
