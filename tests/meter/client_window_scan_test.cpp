/*
 * Runs scanClientWindows over a fake desktop and checks which window titles it takes for the
 * client and what it writes back. The scan walks the windows from the top, sets the basic and
 * extended title fields and lets pending events run between windows. In the Tick variant it then
 * puts the cost into the client titles, after the walk. The fake desktop logs writes in calls, so
 * the tests can check their order as well as the result.
 */
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "meter/client_window_scan.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct ScanCase {
    const char* name;
    QStringList titles; // topmost first
    // Expected fields after the scan; empty means that no such client was found.
    QString basic;
    QString extended;
};

ROW_PRINTS_ITS_NAME(ScanCase)

class ScanClassifies : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanClassifies, TitlesInStackingOrder) {
    FakeDesktopWindows desktop;
    WindowId id = 1;
    for (const QString& title : GetParam().titles)
        desktop.add(id++, title);
    FakeUiEvents events;
    // Starts with old titles, so a row that expects an empty field also proves that the scan
    // clears what an earlier one left.
    ClientWindowScan scan{QStringLiteral("stale"), QStringLiteral("stale")};

    scanClientWindows(scan, desktop, events, ScanVariant::Start);

    EXPECT_EQ(scan.basicClientTitle, GetParam().basic);
    EXPECT_EQ(scan.extendedClientTitle, GetParam().extended);
    EXPECT_TRUE(desktop.calls.isEmpty()) << "the Start variant marks nothing";
}

const QString winCim = QStringLiteral("WinCIM");
const QString extended = QStringLiteral("WinCIM + Terminal");

// A plus sign makes a WinCIM title extended but not a CompuServe one. Order matters because an
// extended window empties the basic field while a basic one leaves the extended field alone:
// extended above basic sets both, basic above extended leaves just the extended one. Among basic
// windows the lowest wins.
INSTANTIATE_TEST_SUITE_P(
    Titles, ScanClassifies,
    testing::Values(
        ScanCase{"NoClient", {QStringLiteral("Tarvio"), QStringLiteral("Editor")}, {}, {}},
        ScanCase{"Basic", {QStringLiteral("Editor"), winCim}, winCim, {}},
        ScanCase{"Extended", {extended}, {}, extended},
        ScanCase{"CompuServeWithPlusIsBasic",
                 {QStringLiteral("CompuServe +")},
                 QStringLiteral("CompuServe +"),
                 {}},
        ScanCase{"ExtendedAboveBasicSetsBoth", {extended, winCim}, winCim, extended},
        ScanCase{"BasicAboveExtendedSetsOnlyExtended", {winCim, extended}, {}, extended},
        ScanCase{"LastBasicDecides",
                 {QStringLiteral("WinCIM A"), QStringLiteral("CompuServe B")},
                 QStringLiteral("CompuServe B"),
                 {}},
        ScanCase{
            "LetterCaseCounts", {QStringLiteral("wincim"), QStringLiteral("COMPUSERVE")}, {}, {}},
        ScanCase{
            "ShorterThanSixCharacters", {QStringLiteral("WinCI"), QStringLiteral("Compu")}, {}, {}},
        ScanCase{"EmptyTitleIsPassedOver", {QString(), winCim, QString()}, winCim, {}}),
    testing::PrintToStringParamName());

TEST(ClientWindowScan, OwnedDialogStandsForItsOwnerAndIsMarkedOnlyOnce) {
    FakeDesktopWindows desktop;
    // The last argument is the owner: window 5 belongs to 7, so judging the dialog marks 7, which
    // then comes up again in the walk.
    desktop.add(5, QStringLiteral("Open File"), 7);
    desktop.add(7, winCim);
    FakeUiEvents events;
    ClientWindowScan scan;

    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("1,00 €"));

    EXPECT_EQ(desktop.titleOf(5), QStringLiteral("Open File"));
    EXPECT_EQ(desktop.titleOf(7), QStringLiteral("WinCIM  Kosten 1,00 €"));
    EXPECT_EQ(desktop.calls, QStringList({QStringLiteral("setTitle 7 WinCIM  Kosten 1,00 €"),
                                          QStringLiteral("move 7 10,20 300x200 repaint")}))
        << "judged again for itself, the window already carries the cost";
    // The second look at window 7 finds the title with the cost, and that is what the field keeps.
    EXPECT_EQ(scan.basicClientTitle, QStringLiteral("WinCIM  Kosten 1,00 €"));
}

TEST(ClientWindowScan, TitlesGoOutTogetherAfterTheWalkAndOnlyWhenTheCostChanged) {
    FakeDesktopWindows desktop;
    desktop.add(1, winCim);
    desktop.add(2, QStringLiteral("CompuServe"));
    FakeUiEvents events;
    QList<qsizetype> writesSeen;
    // Notes at each pause how many writes the desktop has logged; two windows give two entries.
    events.onPending = [&] { writesSeen << desktop.calls.size(); };
    ClientWindowScan scan;

    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("1,00 €"));
    EXPECT_EQ(writesSeen, QList<qsizetype>({0, 0})) << "nothing is written during the walk";
    // Titles first, for both windows, then a move of each to the place and size it has, with a
    // repaint.
    EXPECT_EQ(desktop.calls, QStringList({QStringLiteral("setTitle 1 WinCIM  Kosten 1,00 €"),
                                          QStringLiteral("setTitle 2 CompuServe  Kosten 1,00 €"),
                                          QStringLiteral("move 1 10,20 300x200 repaint"),
                                          QStringLiteral("move 2 10,20 300x200 repaint")}));

    desktop.calls.clear();
    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("1,00 €"));
    EXPECT_TRUE(desktop.calls.isEmpty());
    // The old cost in the title is replaced, not added to. A window that carries a cost already
    // gets its new title without a move.
    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("1,10 €"));
    EXPECT_EQ(desktop.calls, QStringList({QStringLiteral("setTitle 1 WinCIM  Kosten 1,10 €"),
                                          QStringLiteral("setTitle 2 CompuServe  Kosten 1,10 €")}));
}

TEST(ClientWindowScan, TheExtendedTestSeesTheTitleAsReadBeforeMarking) {
    FakeDesktopWindows desktop;
    desktop.add(3, extended);
    FakeUiEvents events;
    ClientWindowScan scan;

    scanClientWindows(scan, desktop, events, ScanVariant::Tick, QStringLiteral("2,00 €"));

    // The field keeps the plain title, though the window shows the cost once the scan is over.
    EXPECT_EQ(scan.extendedClientTitle, extended);
    EXPECT_EQ(desktop.titleOf(3), extended + QStringLiteral("  Kosten 2,00 €"));
}

TEST(ClientWindowScan, HandlersBetweenWindowsSeeTheFieldsSoFar) {
    FakeDesktopWindows desktop;
    desktop.add(1, winCim);
    desktop.add(2, extended);
    FakeUiEvents events;
    ClientWindowScan scan;
    QStringList seen;
    // Copies both fields at each pause, so the test sees the steps and not just the end.
    events.onPending = [&] { seen << scan.basicClientTitle + u'|' + scan.extendedClientTitle; };

    scanClientWindows(scan, desktop, events, ScanVariant::Start);

    // The pause comes after a window has been judged. The second one is extended and has emptied
    // the basic field by then.
    EXPECT_EQ(seen, QStringList({QStringLiteral("WinCIM|"), u'|' + extended}));
}

TEST(ClientWindowScan, StopsAtOnceWhenNoLongerWanted) {
    FakeDesktopWindows desktop;
    desktop.add(1, QStringLiteral("Editor"));
    desktop.add(2, winCim);
    FakeUiEvents events;
    // On the heap, so that the handler can really destroy the fields in the middle of the walk.
    auto scan = std::make_unique<ClientWindowScan>();
    bool wanted = true;
    events.onPending = [&] {
        scan.reset(); // the window that owned the fields has gone
        wanted = false;
    };

    // The scan holds a reference to fields that are gone after the first pause. It has to ask
    // whether it is still wanted before it touches them again; one pause and no writes show that
    // it never went on to window 2.
    scanClientWindows(*scan, desktop, events, ScanVariant::Tick, QString(), [&] { return wanted; });

    EXPECT_EQ(events.count, 1);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

} // namespace
