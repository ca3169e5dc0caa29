/*
 * Checks the rules of the hover help without any window: the control name and text of each button,
 * the place of the strip, and when one may be shown or has to go. HoverHelp holds only the state.
 * Its answers tell the caller to show or destroy a strip, and the caller reports back with
 * destroyed(), after which a button can bring up the next one.
 */
#include "windows/hover_help.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Left, top, width and height, so the frame ends at 6000 + 1830 = 7830.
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
    // The position in the list ties three things together: index 0 is the first button, "Command1"
    // and the first text. Reordering the buttons breaks the match.
    for (int i = 0; i < expected.size(); ++i) {
        const MainButton button = allMainButtons[i];
        EXPECT_EQ(controlNameOf(button), QStringLiteral("Command%1").arg(i + 1));
        EXPECT_EQ(helpTextFor(button), expected[i]);
    }
}

TEST(HoverHelp, HangsTheStripUnderTheMainWindowsOuterFrame) {
    HoverHelp help;
    // The result is an optional: it holds the text when a strip is to be shown and is empty when
    // one is up already.
    const auto text = help.buttonHovered(MainButton::PauseOrResume);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("Suspends/Resumes the calculation"));
    // The left edge is kept and the height added to the top. Moved by 500 both ways, the frame
    // gives 4805 and 7830 + 500 = 8330.
    EXPECT_EQ(helpStripTopLeft(mainWindow), QPoint(4305, 7830));
    EXPECT_EQ(helpStripTopLeft(mainWindow.translated(500, 500)), QPoint(4805, 8330));
    EXPECT_TRUE(help.helpShown());
}

TEST(HoverHelp, AStillMouseGetsOneStripUntilTheTimerEndsIt) {
    HoverHelp help;
    ASSERT_TRUE(help.buttonHovered(MainButton::Start));
    // Further moves over any button, even after the main window moved, change nothing.
    EXPECT_FALSE(help.buttonHovered(MainButton::Start));
    EXPECT_FALSE(help.buttonHovered(MainButton::PauseOrResume));
    // True asks for the strip to be destroyed; the same call gives false once that has been
    // reported.
    EXPECT_TRUE(help.timerTicked());
    help.destroyed();
    EXPECT_FALSE(help.helpShown());
    EXPECT_FALSE(help.timerTicked()) << "a late tick of a gone strip does nothing";

    EXPECT_TRUE(help.buttonHovered(MainButton::PauseOrResume))
        << "the next move over a button shows a fresh strip";
}

TEST(HoverHelp, TheBackgroundBetweenButtonsEndsTheStripAndOpensTheWayForTheNext) {
    HoverHelp help;
    EXPECT_FALSE(help.backgroundHovered()) << "no strip, nothing to destroy";
    ASSERT_TRUE(help.buttonHovered(MainButton::Start));
    // With a strip up, the same move that was refused above now asks for its end.
    EXPECT_TRUE(help.backgroundHovered());
    help.destroyed();
    const auto pause = help.buttonHovered(MainButton::PauseOrResume);
    ASSERT_TRUE(pause);
    EXPECT_EQ(*pause, QStringLiteral("Suspends/Resumes the calculation"));
}

} // namespace
