/*
 * Plays sequences of ticks, saves and pauses through the main window's own buttons and compares
 * the whole journal file with the lines expected. Each row writes info.ini, opens the window,
 * starts the meter and performs its steps in order, with the clock set by the steps themselves.
 * The closing test repeats a midnight run in US formats, to tell lengths of time from times of
 * day.
 */
#include "fakes/row_names.h"
#include "main_window_fixture.h"

#include <ostream>
#include <variant>

// Whole runs through the main window, each checked against the journal lines
// it leaves: a period is journalled once, whatever order saving, pausing and
// the change of day come in.
namespace {

const QString journal = QStringLiteral("c:\\data\\cost.tvc");
const QDate tuesday(2026, 12, 22);
const QDate wednesday(2026, 12, 23);

struct Tick {
    QDate date;
    QTime time;
};
struct Save {
    QDate date;
    QTime time;
};
// Carries no time: the click happens at whatever time the step before it left on the clock.
struct PauseOrResume {};
using Step = std::variant<Tick, Save, PauseOrResume>;

struct SequenceCase {
    const char* name;
    // A day number, one higher for each day. If it names an earlier day than the first tick, that
    // day gets its own line first.
    const char* lastRun; // info.ini's LastRun at start
    QList<Step> steps;
    // The complete file, so a line too many fails as surely as a missing one. The ticks fall in
    // low-cost time at 16.00 * 1.68 an hour: 5 seconds cost 0.037, written 0,04, and 10 seconds
    // cost 0.075, written 0,07.
    QByteArray journal;
};

ROW_PRINTS_ITS_NAME(SequenceCase)

class JournalSequence : public MainWindowFixture, public testing::WithParamInterface<SequenceCase> {
protected:
    void run(const SequenceCase& row) {
        // Must come before open(), which makes the window from the settings in this file.
        writeIni(QStringLiteral("[Tarvio]\nLastRun=%1\n").arg(QLatin1String(row.lastRun)));
        desktop.add(70, QStringLiteral("WinCIM +")); // extended mode, so every tick costs
        open();
        click("Command1");
        for (const Step& step : row.steps)
            perform(step);
    }

    // The last branch takes whatever is neither a tick nor a save, so a new kind of step needs its
    // own branch before it or it would press the pause button.
    void perform(const Step& step) {
        if (const auto* tickAt = std::get_if<Tick>(&step)) {
            clock.set(tickAt->date, tickAt->time);
            tick();
        } else if (const auto* saveAt = std::get_if<Save>(&step)) {
            clock.set(saveAt->date, saveAt->time);
            click("Command2");
        } else {
            click("Command4");
        }
    }
};

// A period ends by a save, with the time of the save, or by the first count on a later day, with
// 23:59:59. A day already saved gets no second line at midnight, and a save with nothing counted
// since the last one adds none.
TEST_P(JournalSequence, WritesEachPeriodOnce) {
    run(GetParam());
    EXPECT_EQ(files.files.value(journal), GetParam().journal);
}

// 46378 is Tuesday 22 December 2026, 46377 the Monday before it.
INSTANTIATE_TEST_SUITE_P(
    Runs, JournalSequence,
    testing::Values(
        SequenceCase{"CountPauseSaveMidnightResume",
                     "46378",
                     {Tick{tuesday, QTime(23, 59, 50)}, Tick{tuesday, QTime(23, 59, 55)},
                      PauseOrResume{}, Save{tuesday, QTime(23, 59, 57)}, PauseOrResume{},
                      Tick{wednesday, QTime(0, 0, 5)}, Save{wednesday, QTime(0, 0, 7)}},
                     "22.12.26\t23:59:57\t00:00:00\t00:00:10\t0,07\xC2\xA0\xE2\x82\xAC\r\n"
                     "23.12.26\t00:00:07\t00:00:00\t00:00:05\t0,04\xC2\xA0\xE2\x82\xAC\r\n"},
        SequenceCase{"CountSaveMidnight",
                     "46378",
                     {Tick{tuesday, QTime(23, 59, 50)}, Save{tuesday, QTime(23, 59, 52)},
                      Tick{wednesday, QTime(0, 0, 5)}, Tick{wednesday, QTime(0, 0, 10)}},
                     "22.12.26\t23:59:52\t00:00:00\t00:00:05\t0,04\xC2\xA0\xE2\x82\xAC\r\n"},
        SequenceCase{"CountAcrossMidnight",
                     "46378",
                     {Tick{tuesday, QTime(23, 59, 50)}, Tick{tuesday, QTime(23, 59, 55)},
                      Tick{wednesday, QTime(0, 0, 0)}, Save{wednesday, QTime(0, 0, 2)}},
                     "22.12.26\t23:59:59\t00:00:00\t00:00:10\t0,07\xC2\xA0\xE2\x82\xAC\r\n"
                     "23.12.26\t00:00:02\t00:00:00\t00:00:05\t0,04\xC2\xA0\xE2\x82\xAC\r\n"},
        SequenceCase{"RunStartingOnALaterDayWritesTheLastRunDayFirst",
                     "46377",
                     {Tick{tuesday, QTime(20, 0, 0)}, Save{tuesday, QTime(20, 0, 1)}},
                     "21.12.26\t23:59:59\t00:00:00\t00:00:00\t\r\n"
                     "22.12.26\t20:00:01\t00:00:00\t00:00:05\t0,04\xC2\xA0\xE2\x82\xAC\r\n"},
        SequenceCase{"SaveThenMidnightWithoutCountingWritesNothingMore",
                     "46378",
                     {Tick{tuesday, QTime(23, 0, 0)}, Save{tuesday, QTime(23, 0, 1)},
                      PauseOrResume{}, PauseOrResume{}, Save{wednesday, QTime(0, 0, 1)}},
                     "22.12.26\t23:00:01\t00:00:00\t00:00:05\t0,04\xC2\xA0\xE2\x82\xAC\r\n"}),
    testing::PrintToStringParamName());

class UsJournal : public MainWindowFixture {
protected:
    // Replaces the fixture's German default; the locale must be given here because the fake
    // services are built with it.
    UsJournal() : MainWindowFixture(QLocale(QLocale::English, QLocale::UnitedStates)) {}
};

// Times of day keep the locale's own form; lengths of time never read as one.
TEST_F(UsJournal, DurationsAreLengthsOfTimeAndTheEndTimeIsATimeOfDay) {
    writeIni(QStringLiteral("[Tarvio]\nLastRun=46378\n"));
    desktop.add(70, QStringLiteral("WinCIM +"));
    open();
    click("Command1");
    EXPECT_EQ(text("Label2"), QStringLiteral("00:00:00"));
    for (const QTime& at : {QTime(23, 59, 50), QTime(23, 59, 55)}) {
        clock.set(tuesday, at);
        tick();
    }
    // Formatted as a US time of day, ten seconds would read 12:00:10 AM; as a length of time they
    // stay 00:00:10.
    EXPECT_EQ(text("Label4"), QStringLiteral("00:00:10"));
    clock.set(wednesday, QTime(0, 0, 0));
    // This first count on Wednesday closes Tuesday's period. Its own five seconds belong to the
    // new period, so the line holds just the 10 seconds before midnight.
    tick();
    EXPECT_EQ(files.files.value(journal),
              QByteArray("12/22/26\t11:59:59 PM\t00:00:00\t00:00:10\t$0.07\r\n"));
}

} // namespace
