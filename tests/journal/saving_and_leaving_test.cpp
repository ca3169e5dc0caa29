/*
 * Runs saveCosts and leaveProgram against a fake file system and fake dialogs, with a real
 * info.ini in a temporary folder. The fixture holds the metered period and lends it out through
 * open(), so what a call does to the counters and waiting lines can be seen in state afterwards.
 * Journal lines arrive in files.files, questions and messages in dialogs.shown, and the settings
 * in the text that ini() returns. Tests script the answers, and any failing path or busy lock,
 * before the call.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/saving_and_leaving.h"
#include "platform/locale_formats.h"
#include "settings/date_serial.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QDateTime leavingTime(QDate(2026, 12, 22), QTime(18, 0)); // serial 46378.75
// No test here sets settings.journalPath, so this has to equal the path that a default
// ProgramSettings holds.
const QString journal = QStringLiteral("c:\\data\\cost.tvc");

// The period as the meter holds it: counters, journal day and the shown texts.
struct MeteredPeriod {
    PeriodCounters counters;
    JournalPeriod journal;
    QString highTimeText, lowTimeText, totalCostText;

    // The counters and the journal are handed over for changing, so the result must not outlive
    // this object. The texts are those of the moment of the call; later ones reach leaveProgram
    // through context.shownTexts.
    OpenPeriod open() {
        return OpenPeriod{counters, journal, {highTimeText, lowTimeText, totalCostText}};
    }
};

class SavingAndLeavingTest : public ::testing::Test {
protected:
    SavingAndLeavingTest() : iniFile(home.filePath(QStringLiteral("info.ini"))) {
        state.journal.journalDate = QStringLiteral("22.12.26");
        state.highTimeText = QStringLiteral("00:01:00");
        state.lowTimeText = QStringLiteral("00:00:00");
        state.totalCostText = QStringLiteral("0,66 €");
    }

    // Adds 60 seconds of extended high time, matching the text 00:01:00 set in the constructor.
    // Without this call costsWaiting() is false and leaving asks nothing.
    void countSomething() { state.counters.extendedHighSeconds = 60; }

    // A file that is missing or cannot be opened reads as an empty string, which is how tests
    // recognise that no settings have been written.
    QString ini() const {
        QFile file(iniFile.path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The position ends up in the settings as Top=6675 and Left=105.
    LeaveOutcome leave(LeaveWay way) {
        return leaveProgram(way, state.open(), context, leavingTime, WindowPosition{6675, 105});
    }

    QTemporaryDir home;
    SettingsFile iniFile;
    FakeFileSystem files;
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    ProgramSettings settings;
    FakeDialogs dialogs;
    // Its clock, shownTexts and periodSettled are left unset here, and a test that needs one sets
    // it before leaving. Failures set later on files and dialogs still take effect through it.
    SavingContext context{files, formats, settings, iniFile, dialogs};
    MeteredPeriod state;
};

// The result is compared with the whole file, so the order of the lines counts as much as their
// values.
QString iniWith(const QStringList& lines) {
    return QStringLiteral("[Tarvio]\n") + lines.join(u'\n') + u'\n';
}

} // namespace

TEST_F(SavingAndLeavingTest, SaveWritesTheShownTextsOnceAndResetsTheCounters) {
    countSomething();
    saveCosts(state.open(), context, leavingTime);
    // The first save has reset the counters, so this one finds nothing to write and the journal
    // keeps a single line.
    saveCosts(state.open(), context, leavingTime);

    EXPECT_EQ(files.files[journal],
              QByteArray("22.12.26\t18:00:00\t00:01:00\t00:00:00\t0,66 €\r\n"));
    EXPECT_FALSE(state.counters.costsWaiting());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SavingAndLeavingTest, SaveOfFreeTimeAloneWritesNothing) {
    // Basic low time is free and does not count as waiting costs. The save therefore creates no
    // journal, and it also leaves the 600 seconds in place instead of resetting them.
    state.counters.basicLowSeconds = 600;
    saveCosts(state.open(), context, leavingTime);

    EXPECT_TRUE(files.files.isEmpty());
    EXPECT_EQ(state.counters.basicLowSeconds, 600);
}

TEST_F(SavingAndLeavingTest, SaveThatTheJournalRefusesKeepsTheCountersForTheNextSave) {
    countSomething();
    files.failingPaths << journal;
    saveCosts(state.open(), context, leavingTime);

    EXPECT_TRUE(state.counters.costsWaiting());
    EXPECT_FALSE(state.journal.hasWaitingLines()) << "the counters hold it; no second copy";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(journal));

    // With the journal writable again, the kept counters produce the line. One line end shows it
    // was written once; had the refused line also been queued, two would appear.
    files.failingPaths.clear();
    saveCosts(state.open(), context, leavingTime);
    EXPECT_EQ(files.files[journal].count("\r\n"), 1);
}

TEST_F(SavingAndLeavingTest, ASaveThatCannotGetTheSharedJournalsLockKeepsTheCostsAndSaysWhy) {
    countSomething();
    // A busy lock is a different failure from a path that refuses the write, and the message has
    // to name that cause as well as the journal.
    files.lockBusy = true;
    saveCosts(state.open(), context, leavingTime);

    EXPECT_TRUE(state.counters.costsWaiting());
    EXPECT_FALSE(files.files.contains(journal));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(journal));
    EXPECT_TRUE(
        dialogs.shown[0].contains(QStringLiteral("Another computer sharing it kept it locked")))
        << qPrintable(dialogs.shown[0]);
}

// The meter goes on counting while the question waits for an answer.
TEST_F(SavingAndLeavingTest, TheLineOnLeavingHoldsWhatWasCountedWhileTheQuestionWasOpen) {
    FakeClock clock(leavingTime);
    // With a clock in the context, the time is read from it after the answer. The fixed
    // leavingTime passed by leave() would give 18:00:00 instead of the expected 18:00:20.
    context.clock = &clock;
    context.shownTexts = [this] {
        return JournalRecordTexts{state.highTimeText, state.lowTimeText, state.totalCostText};
    };
    countSomething();
    dialogs.answerYes = false; // keep the costs
    // Runs while the question is open and moves everything on by 20 seconds: 60 counted seconds
    // become 80, shown as 00:01:20. The line must hold these values, not those from the moment
    // leaving began.
    dialogs.whileAsking = [&] {
        clock.advanceSeconds(20);
        state.counters.extendedHighSeconds = 80;
        state.highTimeText = QStringLiteral("00:01:20");
        state.totalCostText = QStringLiteral("0,88 €");
    };
    EXPECT_EQ(leave(LeaveWay::CloseWindow), LeaveOutcome::Leave);

    EXPECT_EQ(files.files[journal],
              QByteArray("22.12.26\t18:00:20\t00:01:20\t00:00:00\t0,88 €\r\n"));
    // LastRun has to carry the same later time as the journal line, 20 seconds past the serial
    // 46378.75.
    EXPECT_EQ(iniFile.read(settingsSection, "LastRun", "-"),
              dateSerialText(leavingTime.addSecs(20)));
}

// The question is whether to exit without saving, so answerYes true drops the costs and false
// writes them. In rows where no question comes up the answer has no effect. iniLines lists the
// expected keys in file order, and lineWritten says whether the journal must exist afterwards.
struct LeavingCase {
    const char* name;
    LeaveWay way;
    bool costs;
    bool answerYes;
    QStringList iniLines;
    bool lineWritten;
};

ROW_PRINTS_ITS_NAME(LeavingCase)

class LeavingTest : public SavingAndLeavingTest,
                    public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTest, WritesTheKeysInItsOwnOrder) {
    const LeavingCase& c = GetParam();
    if (c.costs)
        countSomething();
    dialogs.answerYes = c.answerYes;

    EXPECT_EQ(leave(c.way), LeaveOutcome::Leave);
    EXPECT_EQ(ini(), iniWith(c.iniLines));
    EXPECT_EQ(files.files.contains(journal), c.lineWritten);
    // A question needs both waiting costs and a user who is leaving. FromOutside never asks, even
    // with costs.
    const bool asked = c.costs && c.way != LeaveWay::FromOutside;
    EXPECT_EQ(dialogs.shown.size(), asked ? 1 : 0);
    if (asked) {
        EXPECT_EQ(
            dialogs.shown[0],
            QStringLiteral("ask [question] <Exit Tarvio> Exit without saving costs to file?"));
    }
}

// The exit button writes LastRun in all its rows, as the whole day 46378. The other two ways write
// it only when there are costs, with the time of day as 46378.75. Keeping the costs on the exit
// button also changes the order, putting LastRun between Top and Left. The window position is
// written in every row.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest,
                         ::testing::Values(LeavingCase{"ExitNothingCounted",
                                                       LeaveWay::ExitButton,
                                                       false,
                                                       true,
                                                       {"Top=6675", "Left=105", "LastRun=46378"},
                                                       false},
                                           LeavingCase{"ExitWithoutSaving",
                                                       LeaveWay::ExitButton,
                                                       true,
                                                       true,
                                                       {"Top=6675", "Left=105", "LastRun=46378"},
                                                       false},
                                           LeavingCase{"ExitKeepingCosts",
                                                       LeaveWay::ExitButton,
                                                       true,
                                                       false,
                                                       {"Top=6675", "LastRun=46378", "Left=105"},
                                                       true},
                                           LeavingCase{"CloseNothingCounted",
                                                       LeaveWay::CloseWindow,
                                                       false,
                                                       true,
                                                       {"Top=6675", "Left=105"},
                                                       false},
                                           LeavingCase{"CloseWithoutSaving",
                                                       LeaveWay::CloseWindow,
                                                       true,
                                                       true,
                                                       {"Top=6675", "Left=105", "LastRun=46378.75"},
                                                       false},
                                           LeavingCase{"CloseKeepingCosts",
                                                       LeaveWay::CloseWindow,
                                                       true,
                                                       false,
                                                       {"Top=6675", "Left=105", "LastRun=46378.75"},
                                                       true},
                                           LeavingCase{"FromOutsideNothingCounted",
                                                       LeaveWay::FromOutside,
                                                       false,
                                                       true,
                                                       {"Top=6675", "Left=105"},
                                                       false},
                                           // Nobody is asked: the costs are kept.
                                           LeavingCase{"FromOutsideWithCosts",
                                                       LeaveWay::FromOutside,
                                                       true,
                                                       true,
                                                       {"Top=6675", "Left=105", "LastRun=46378.75"},
                                                       true}),
                         testing::PrintToStringParamName());

TEST_F(SavingAndLeavingTest, LeavingAsksAgainWhenTheLastLineCannotBeWritten) {
    countSomething();
    files.failingPaths << journal;
    // The first no asks for the costs to be written, which the failing path prevents. The second
    // question then offers to leave without them, and no means stay.
    dialogs.answers = {false, false}; // keep the costs; then: do not leave without them

    EXPECT_EQ(leave(LeaveWay::ExitButton), LeaveOutcome::Stay);
    using Default = UserDialogs::DefaultAnswer;
    EXPECT_EQ(dialogs.defaults, (QList<Default>{Default::No, Default::No}))
        << "Enter never throws the costs away";
    EXPECT_TRUE(state.counters.costsWaiting());
    EXPECT_EQ(ini(), QString()) << "nothing written while the program stays";
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].contains(journal));

    // Staying left the 60 seconds in the counters, so the same two questions come again. This time
    // the second answer lets the program go.
    dialogs.answers = {false, true}; // keep the costs; then: leave anyway
    EXPECT_EQ(leave(LeaveWay::ExitButton), LeaveOutcome::Leave);
    // The keys keep the order for kept costs, because the first answer decides it, although the
    // journal line was never written.
    EXPECT_EQ(ini(), iniWith({"Top=6675", "LastRun=46378", "Left=105"}));
}

TEST_F(SavingAndLeavingTest, LeavingSaysOnceThatTheSettingsCouldNotBeWritten) {
    // With a folder at that path, each of the three keys Top, Left and LastRun fails to be
    // written.
    QDir().mkpath(iniFile.path()); // a folder where info.ini should be cannot be written
    countSomething();
    dialogs.answers = {true}; // leave without saving

    EXPECT_EQ(leave(LeaveWay::ExitButton), LeaveOutcome::Leave);
    // The first entry is the question about the costs and the second the one message for all the
    // failed keys. The program leaves all the same.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1],
              "inform <Tarvio> Settings could not be written to " + iniFile.path());
}

TEST_F(SavingAndLeavingTest, LinesThatATickCouldNotWriteGoOutOnLeaving) {
    // The counters are empty, so no question comes up, but a line left over from the day before
    // must still reach the journal.
    state.journal.waitingLines << QByteArray("21.12.26\t23:59:59\t00:00:05\t00:00:00\t0,06 €\r\n");
    EXPECT_EQ(leave(LeaveWay::CloseWindow), LeaveOutcome::Leave);
    EXPECT_TRUE(files.files[journal].startsWith("21.12.26"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SavingAndLeavingTest, FromOutsideAJournalThatRefusesLeavesTheCostsOpenWithoutAsking) {
    countSomething();
    state.journal.waitingLines << QByteArray("21.12.26\t23:59:59\t00:00:05\t00:00:00\t0,06 €\r\n");
    files.failingPaths << journal;

    // LeaveUnwritten tells the caller that the program may go although costs remain, which Leave
    // alone would hide.
    EXPECT_EQ(leave(LeaveWay::FromOutside), LeaveOutcome::LeaveUnwritten);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(state.counters.costsWaiting());
    // The older line stays queued and the current period is not added to it. With a second copy
    // there, the same costs could later be written twice.
    EXPECT_EQ(state.journal.waitingLines.size(), 1) << "the period itself is still in the counters";
    EXPECT_EQ(ini(), iniWith({"Top=6675", "Left=105", "LastRun=46378.75"}));
}

// The checkpoint goes as soon as nothing of the period is left to recover,
// before the settings are written; not where the costs stay open.
TEST_F(SavingAndLeavingTest, ThePeriodIsSettledBeforeTheSettingsAreWritten) {
    QStringList settled;
    // Records the content of info.ini at the moment of the call. An empty entry therefore proves
    // that the callback came before the settings were written.
    context.periodSettled = [&] { settled << ini(); };
    countSomething();
    dialogs.answerYes = false; // keep the costs
    EXPECT_EQ(leave(LeaveWay::CloseWindow), LeaveOutcome::Leave);
    // The list has exactly one element, so this checks that the callback came once as well as when
    // it came.
    EXPECT_EQ(settled, QStringList{QString()});

    settled.clear();
    countSomething(); // the written line took the counters along
    files.failingPaths << journal;
    // Costs stay open in both of the following ways out, whether the program leaves or stays, so
    // the callback must not come in either.
    EXPECT_EQ(leave(LeaveWay::FromOutside), LeaveOutcome::LeaveUnwritten);
    dialogs.answers = {false, false}; // keep the costs; then: do not leave without them
    EXPECT_EQ(leave(LeaveWay::ExitButton), LeaveOutcome::Stay);
    EXPECT_TRUE(settled.isEmpty());
}
