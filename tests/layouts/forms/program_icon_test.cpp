/*
 * Renders the program icon at 32 by 32 pixels and checks its size, its number of colours and the
 * main parts of its drawing. The fixture renders the image anew before each test, and the tests
 * then sample single pixels through its helpers.
 */
#include "fakes/widget_test_support.h"
#include "layouts/forms/program_icon.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class ProgramIcon : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        // This format keeps the colours unmultiplied by alpha, so pixel values can be compared as
        // they stand.
        image = programIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    // Yellow is a range, which leaves the exact shade open, while black must match exactly. Both
    // must be fully opaque.
    static bool isYellow(const QColor& colour) {
        return colour.alpha() == 255 && colour.red() > 200 && colour.green() > 180 &&
               colour.blue() < 60;
    }
    static bool isBlack(const QColor& colour) {
        return colour.alpha() == 255 && colour.red() == 0 && colour.green() == 0 &&
               colour.blue() == 0;
    }
    QImage image;
};

TEST_F(ProgramIcon, Is32By32InAtMostSixteenColours) {
    ASSERT_EQ(image.size(), QSize(32, 32));
    // QRgb includes alpha, so the transparent background takes one of the sixteen places.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16);
}

TEST_F(ProgramIcon, IsTransparentOutsideTheDiamond) {
    // The last two points lie well inside the square but outside the diamond: (6,6) is 9.5 + 9.5 =
    // 19 steps from the centre at 15.5, and the tips are only about 16 away.
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31),
                                QPoint(6, 6), QPoint(25, 25)}) {
        EXPECT_EQ(at(corner.x(), corner.y()).alpha(), 0) << corner.x() << "," << corner.y();
    }
}

// Along one row from the left tip: outline, yellow, inner line, yellow; then
// the arrow's shaft low down and its head higher up to the right.
TEST_F(ProgramIcon, IsAYellowSignWithOutlineInnerLineAndArrow) {
    EXPECT_TRUE(isBlack(at(1, 16)));
    EXPECT_TRUE(isYellow(at(3, 16)));
    EXPECT_TRUE(isBlack(at(5, 16)));
    EXPECT_TRUE(isYellow(at(8, 16)));
    EXPECT_TRUE(isBlack(at(13, 20)));
    EXPECT_TRUE(isYellow(at(18, 20)));
    EXPECT_TRUE(isBlack(at(20, 13)));
    EXPECT_TRUE(isYellow(at(13, 8)));
}

} // namespace
