/*
 * Pins down the conversion between twips, 1440 to the inch, and pixels at a given dpi, both ways
 * and for whole rectangles.
 */
#include "layouts/twips.h"

#include <gtest/gtest.h>

TEST(Twips, FifteenTwipsMakeOnePixelAt96Dpi) {
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(3285, 96), 219);
    EXPECT_EQ(twipsToPixels(0, 96), 0);
}

TEST(Twips, FollowsTheLogicalDpi) {
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_EQ(twipsToPixels(1440, 192), 192);
    EXPECT_EQ(twipsToPixels(255, 144), 26); // 25.5 rounds up
}

TEST(Twips, PixelsBackToTwips) {
    EXPECT_EQ(pixelsToTwips(1, 96), 15);
    EXPECT_EQ(pixelsToTwips(219, 96), 3285);
    // A dpi of zero gives 0 instead of a division by zero.
    EXPECT_EQ(pixelsToTwips(10, 0), 0);
}

TEST(Twips, RectsThatTouchInTwipsTouchInPixels) {
    const TwipsScale scale(144, 144);
    // The shared edge at 1005 twips is 100.5 pixels and becomes 101 for both rectangles, so
    // neither a gap nor an overlap appears.
    const QRect left = scale.toPixels({0, 0, 1005, 255});
    const QRect right = scale.toPixels({1005, 0, 1005, 255});
    EXPECT_EQ(left.right() + 1, right.left());
    // The width is what lies between the rounded edges: 10.5 becomes 11 and 3390 twips become 339,
    // which leaves 328. Rounding the width alone, 328.5, would give 329.
    EXPECT_EQ(scale.toPixels({105, 6675, 3285, 3270}), QRect(11, 668, 328, 327));
}
