/*
 * Checks how the running cost is put into a client window's title and how often the desktop is
 * touched for it. markedTitle() builds the new text, titleMark() decides whether a window needs a
 * change, and writeTitleMarks() carries out the collected changes. A title that already has a mark
 * gets it replaced, so repeated marking does not make it grow.
 */
#include "fakes/fake_desktop_windows.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "meter/mark_client_title.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct MarkCase {
    const char* name;
    QString title;
    QString marked;
};

// The printed name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
ROW_PRINTS_ITS_NAME(MarkCase)

class MarkedTitle : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkedTitle, CarriesExactlyOneCostText) {
    EXPECT_EQ(markedTitle(GetParam().title, QStringLiteral("3,50 €")), GetParam().marked);
}

// The title is cut two characters before the first "Kosten", then two spaces, the word and the
// cost are added. In "WinCIM  Kosten 1,20 €" the word is at 8, so 6 characters stay. With a single
// space it is at 7 and only "WinCI" stays; at 0 nothing is left to keep.
INSTANTIATE_TEST_SUITE_P(
    Titles, MarkedTitle,
    testing::Values(
        MarkCase{"Unmarked", QStringLiteral("WinCIM"), QStringLiteral("WinCIM  Kosten 3,50 €")},
        MarkCase{"MarkedBefore", QStringLiteral("WinCIM  Kosten 1,20 €"),
                 QStringLiteral("WinCIM  Kosten 3,50 €")},
        MarkCase{"MarkedBeforeTheFirstCount", QStringLiteral("CompuServe  Kosten "),
                 QStringLiteral("CompuServe  Kosten 3,50 €")},
        MarkCase{"OneSpaceBeforeTheWordLosesACharacter", QStringLiteral("WinCIM Kosten 1"),
                 QStringLiteral("WinCI  Kosten 3,50 €")},
        MarkCase{"OnlyTheFirstWordCounts", QStringLiteral("WinCIM  Kosten Kosten"),
                 QStringLiteral("WinCIM  Kosten 3,50 €")},
        MarkCase{"WordAtTheStart", QStringLiteral("Kosten x"), QStringLiteral("  Kosten 3,50 €")},
        MarkCase{"OtherLetterCaseIsNoMark", QStringLiteral("WinCIM kosten"),
                 QStringLiteral("WinCIM kosten  Kosten 3,50 €")},
        MarkCase{"AnyCharacters", QStringLiteral("WinCIM ✓ \t\"ü\" 🙂"),
                 QStringLiteral("WinCIM ✓ \t\"ü\" 🙂  Kosten 3,50 €")}),
    testing::PrintToStringParamName());

// Marks as a walk decides them, written as it writes them.
void mark(FakeDesktopWindows& desktop, WindowId window, const QString& title, const QString& cost) {
    QList<TitleMark> marks;
    // An empty result means that the title already reads as wanted; the list then stays empty and
    // no desktop call is made.
    if (std::optional<TitleMark> change = titleMark(window, title, cost))
        marks.append(*change);
    writeTitleMarks(desktop, marks);
}

TEST(MarkClientTitle, FirstMarkRedrawsTheFrameInPlaceAndAnUnchangedCostWritesNothing) {
    FakeDesktopWindows desktop;
    desktop.add(4, QStringLiteral("WinCIM"), noWindow, WindowRect{5, 6, 105, 56});

    mark(desktop, 4, QStringLiteral("WinCIM"), QString());
    mark(desktop, 4, desktop.titleOf(4), QStringLiteral("0,07 €"));
    mark(desktop, 4, desktop.titleOf(4), QStringLiteral("0,07 €"));

    // The first mark is followed by a move to the window's own place, with the size taken from its
    // edges: 105-5 by 56-6 is 100x50. A later cost changes just the title, and the repeated cost
    // adds no call.
    EXPECT_EQ(desktop.calls, QStringList({QStringLiteral("setTitle 4 WinCIM  Kosten "),
                                          QStringLiteral("move 4 5,6 100x50 repaint"),
                                          QStringLiteral("setTitle 4 WinCIM  Kosten 0,07 €")}));
}

TEST(MarkClientTitle, VanishedWindowIsNotMoved) {
    FakeDesktopWindows desktop;
    mark(desktop, 9, QStringLiteral("WinCIM"), QString());
    // The window has no rectangle to be moved to, so the title call stands alone.
    EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("setTitle 9 WinCIM  Kosten ")});
}

TEST(MarkClientTitle, VeryLongTitleKeepsItsText) {
    const QString title = QStringLiteral("WinCIM ") + QString(100000, u'x');
    EXPECT_EQ(markedTitle(markedTitle(title, QStringLiteral("1")), QStringLiteral("2")),
              title + QStringLiteral("  Kosten 2"));
}

} // namespace
