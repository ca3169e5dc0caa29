/*
 * Checks that a metered period survives a crash through its checkpoint. The fixture meters on a
 * fake clock, turns the state into a PeriodCheckpoint and its text, and puts that into a fake
 * state file; recoverPeriod() then works on a separate Disk that plays the next start. Recovery
 * writes the period's line and LastRun, and afterwards removes, rewrites or sets aside the
 * checkpoint, depending on how that went. The later tests cover CheckpointKeeper, which decides
 * when a running program replaces or removes the file.
 */
#include "fakes/fake_state_file.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/checkpoint_keeper.h"
#include "journal/period_recovery.h"
#include "journal/saving_and_leaving.h"
#include "meter/meter_checkpoint.h"
#include "settings/date_serial.h"
#include "settings/load_settings.h"
#include "tick_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The checkpoint of a metered period, on a fake clock: a recovery at the next
// start writes what closing the window and keeping the costs would have
// written at the checkpoint's tick.

namespace {

const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");
const QString extendedTitle = QStringLiteral("WinCIM +");

// What one start of the program has on disk: a journal, an info.ini.
struct Disk {
    // The directory has to be declared before the settings file, because members are built in the
    // order of declaration and the file's path is taken from it. The directory is deleted together
    // with the Disk.
    Disk() : iniFile(home.filePath(QStringLiteral("info.ini"))) {}
    // The dash is returned when the key is missing, so it stands for "LastRun was not written".
    QString lastRun() const { return iniFile.read(settingsSection, "LastRun", "-"); }
    QTemporaryDir home;
    SettingsFile iniFile;
    FakeFileSystem files;
};

class MeterCheckpointTest : public ::testing::Test, protected TickFixture {
protected:
    void meter(int ticks) {
        // A window is added only to an empty desktop, so a test that wants another title adds its
        // own first and keeps it.
        if (desktop.windows.isEmpty())
            desktop.add(1, extendedTitle);
        for (int i = 0; i < ticks; ++i) {
            // The clock moves before the tick, so after the loop clock.now() is still the time of
            // the last tick, and a checkpoint taken then carries that time.
            clock.advanceSeconds(5);
            tick();
        }
    }
    PeriodCheckpoint checkpoint() { return meterCheckpoint(*state, clock.now()); }

    // Closing the window at the latest tick, keeping the costs.
    Disk closedByTheWindow() {
        Disk disk;
        FakeDialogs keepCosts;
        keepCosts.answerYes = false; // not "without saving"
        // The time handed over is the last counted tick, not the current clock. That makes the
        // result comparable with a recovery, which knows no later time than its checkpoint.
        leaveProgram(LeaveWay::CloseWindow, state->openPeriod(),
                     SavingContext{disk.files, formats, settings, disk.iniFile, keepCosts},
                     state->lastCountedTick, WindowPosition{});
        return disk;
    }

    PeriodRecovery recover(Disk& disk) {
        // The state file belongs to the fixture and the disk to the caller, so a test can recover
        // twice on one disk or compare two disks.
        return recoverPeriod(stateFile, disk.files, formats, disk.iniFile, journalPath);
    }

    FakeStateFile stateFile;
};

TEST_F(MeterCheckpointTest, TheTextOfATickedPeriodReadsBackTheSame) {
    meter(7);
    const PeriodCheckpoint written = checkpoint();
    EXPECT_EQ(written.tickTime, clock.now());
    // Seven ticks of five seconds give the 35.
    EXPECT_EQ(written.counters.extendedHighSeconds, 35);
    const std::optional<PeriodCheckpoint> back = parseCheckpoint(checkpointText(written));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == written);
}

struct ClosingCase {
    const char* name;
    QString title;       // of the client window
    bool dayChangeFails; // the tick's line for yesterday could not be written
};

ROW_PRINTS_ITS_NAME(ClosingCase)

class RecoveryAsClosing : public MeterCheckpointTest,
                          public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(RecoveryAsClosing, WritesWhatClosingWouldHaveWrittenAtTheTick) {
    desktop.add(1, GetParam().title);
    if (GetParam().dayChangeFails) {
        // Starting the journal on the day before makes the first tick a change of day, and its
        // line is refused. The failure is set on the metering program's files alone; both Disks
        // accept writes, so the waiting line has to turn up on each.
        journal().startJournalPeriod(clock.now().date().addDays(-1));
        files.failingPaths << journalPath;
    }
    meter(4);
    // The checkpoint has to be taken before closedByTheWindow(), because saving clears the
    // counters of the same state.
    stateFile.contents = checkpointText(checkpoint());
    clock.advanceSeconds(4); // the crash came before the next tick
    const Disk closed = closedByTheWindow();

    Disk recovered;
    const PeriodRecovery recovery = recover(recovered);

    // Whole file maps are compared, so a stray file or an extra line on either side fails as well.
    EXPECT_EQ(recovered.files.files, closed.files.files);
    EXPECT_EQ(recovered.lastRun(), closed.lastRun());
    EXPECT_FALSE(stateFile.contents) << "the checkpoint goes once all is written";
    EXPECT_TRUE(recovery.unwrittenLines.isEmpty());
    EXPECT_EQ(recovery.messageTitle, recoveryTitle);
    EXPECT_TRUE(recovery.message.contains(state->journal.journalDate))
        << qPrintable(recovery.message);
    // longTime() takes seconds since midnight, so a tick at 12:00:20 is passed as 43220.
    EXPECT_TRUE(recovery.message.contains(
        formats.longTime(QTime(0, 0).secsTo(state->lastCountedTick.time()))));
    EXPECT_TRUE(recovery.message.contains(state->totalCostText));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, RecoveryAsClosing,
    ::testing::Values(ClosingCase{"ExtendedTime", extendedTitle, false},
                      ClosingCase{"BasicTime", QStringLiteral("WinCIM"), false},
                      ClosingCase{"WithALineTheJournalRefused", extendedTitle, true}),
    testing::PrintToStringParamName());

TEST_F(MeterCheckpointTest, FreeTimeAloneLeavesNothingToRecover) {
    clock.set(QDate(2026, 12, 26), QTime(12, 0)); // a Saturday: low-cost time
    // The period starts on the new date, so that the first tick finds no change of day and adds no
    // line of its own.
    journal().startJournalPeriod(clock.now().date());
    // A title without the plus counts as basic time, which costs nothing in low-cost hours. With
    // no costs there is no line and no LastRun, and the checkpoint is simply removed.
    desktop.add(1, QStringLiteral("WinCIM"));
    meter(3);
    stateFile.contents = checkpointText(checkpoint());

    Disk disk;
    const PeriodRecovery recovery = recover(disk);
    EXPECT_TRUE(recovery.message.isEmpty());
    EXPECT_TRUE(disk.files.files.isEmpty());
    EXPECT_EQ(disk.lastRun(), QStringLiteral("-"));
    EXPECT_FALSE(stateFile.contents);
}

TEST_F(MeterCheckpointTest, AJournalThatRefusesKeepsTheLinesForTheNextLineAndWritesThemOnce) {
    meter(2);
    stateFile.contents = checkpointText(checkpoint());
    Disk disk;
    disk.files.failingPaths << journalPath;

    const PeriodRecovery refused = recover(disk);
    ASSERT_EQ(refused.unwrittenLines.size(), 1);
    EXPECT_TRUE(refused.message.contains(journalPath));
    // LastRun is written although the journal refused: the period has become a finished line that
    // waits. The clock has not moved since the last tick, so now is that tick's time.
    EXPECT_EQ(disk.lastRun(), dateSerialText(clock.now())) << "the period is closed";
    ASSERT_TRUE(stateFile.contents) << "kept for the next start";
    const std::optional<PeriodCheckpoint> kept = parseCheckpoint(*stateFile.contents);
    ASSERT_TRUE(kept);
    // If the counters were kept beside the waiting line, the next recovery would write the same
    // costs twice.
    EXPECT_FALSE(kept->counters.costsWaiting()) << "the period now is a waiting line";
    EXPECT_EQ(kept->waitingLines, refused.unwrittenLines);

    disk.files.failingPaths.clear();
    recover(disk);
    EXPECT_EQ(disk.files.files[journalPath], refused.unwrittenLines.first());
    EXPECT_FALSE(stateFile.contents);
}

TEST_F(MeterCheckpointTest, ADamagedCheckpointIsSetAsideUntouchedAndNothingIsWritten) {
    meter(2);
    // Cutting off the last ten bytes imitates a file that was not written to its end.
    const QByteArray damaged = checkpointText(checkpoint()).chopped(10);
    stateFile.contents = damaged;
    Disk disk;

    const PeriodRecovery recovery = recover(disk);
    ASSERT_EQ(stateFile.setAsideFiles.size(), 1);
    EXPECT_EQ(stateFile.setAsideContents.first(), damaged);
    EXPECT_TRUE(recovery.message.contains(stateFile.setAsideFiles.first()));
    EXPECT_TRUE(disk.files.files.isEmpty());
    EXPECT_EQ(disk.lastRun(), QStringLiteral("-"));
    EXPECT_EQ(stateFile.removes, 0) << "never deleted";
}

TEST_F(MeterCheckpointTest, NoCheckpointMeansNothingToDo) {
    Disk disk;
    const PeriodRecovery recovery = recover(disk);
    EXPECT_TRUE(recovery.message.isEmpty());
    EXPECT_TRUE(disk.files.calls.isEmpty());
    EXPECT_EQ(stateFile.removes + stateFile.replaces, 0);
}

// A checkpoint of an earlier day or month: its line goes to the current
// journal, LastRun takes its date, and the first counted tick of the next run
// then applies the journal's own rules of a change of day or month.
struct EarlierCase {
    const char* name;
    QDate crashed;
    QString journalAfterwards; // where the recovered line is after that tick
};

ROW_PRINTS_ITS_NAME(EarlierCase)

class EarlierPeriod : public MeterCheckpointTest,
                      public ::testing::WithParamInterface<EarlierCase> {};

TEST_P(EarlierPeriod, LandsOnceWhereTheJournalsRulesPutIt) {
    clock.set(GetParam().crashed, QTime(15, 0));
    journal().startJournalPeriod(clock.now().date());
    meter(3);
    stateFile.contents = checkpointText(checkpoint());
    // Builds the expected line from the period's date, the tick's time and the journal texts. It
    // must be computed before the recovery, from the state that was checkpointed.
    const QByteArray recoveredLine = journalLine(
        JournalPeriod{state->journal.journalDate, 0, 0, clock.now().time(), {}, false, {}, {}},
        formats, state->journalTexts());

    Disk disk;
    recover(disk);
    // The next run, on 22 December.
    TickFixture next;
    next.files = disk.files;
    // The recovered LastRun is what tells the next run its journal day. Without it the first tick
    // would not see that the day or month has changed.
    next.journal().startJournalPeriod(loadSettings(disk.iniFile, next.clock.now()).lastRunDate);
    next.desktop.add(1, extendedTitle);
    next.tick();

    QByteArray everything;
    for (const QByteArray& text : std::as_const(next.files.files))
        everything += text;
    // Searching all files together shows that the line was neither lost nor copied when the
    // journal changed its file.
    EXPECT_EQ(everything.count(recoveredLine), 1);
    EXPECT_TRUE(next.files.files.value(GetParam().journalAfterwards).startsWith(recoveredLine));
}

// Within one month the line stays in the current journal. From November to December the old
// journal moves to cost1226.tvc, named after month and year of the tick that finds the change, not
// of the crash.
INSTANTIATE_TEST_SUITE_P(Days, EarlierPeriod,
                         ::testing::Values(EarlierCase{"EarlierDay", QDate(2026, 12, 21),
                                                       journalPath},
                                           EarlierCase{"EarlierMonth", QDate(2026, 11, 30),
                                                       QStringLiteral("c:\\data\\cost1226.tvc")}),
                         testing::PrintToStringParamName());

TEST_F(MeterCheckpointTest, TheKeeperWritesOnCountedTicksOnlyAndRemovesWhatWasSaved) {
    CheckpointKeeper keeper(stateFile);
    // As in the program, the connection log takes an ended connection first.
    const auto keep = [&] {
        state->connection.logged();
        keeper.keep(checkpoint());
    };
    keep(); // nothing counted yet
    EXPECT_EQ(stateFile.replaces, 0);

    meter(2);
    keep();
    keep();
    EXPECT_EQ(stateFile.replaces, 1) << "an unchanged period is not written again";
    serialPort.portFree = true; // the line is idle: the connection ends
    meter(1);
    keep();
    // The idle tick counts no time, but the end of the connection is itself a change, so the file
    // is replaced.
    EXPECT_EQ(stateFile.replaces, 2);
    EXPECT_FALSE(parseCheckpoint(*stateFile.contents)->openConnection);
    meter(1);
    keep();
    EXPECT_EQ(stateFile.replaces, 2) << "a second idle tick changes nothing";
    serialPort.portFree = false;
    meter(1);
    keep();
    EXPECT_EQ(stateFile.replaces, 3);
    EXPECT_TRUE(parseCheckpoint(*stateFile.contents)->tickTime == state->lastCountedTick);

    Disk disk;
    FakeDialogs dialogs;
    saveCosts(state->openPeriod(),
              SavingContext{disk.files, formats, settings, disk.iniFile, dialogs}, clock.now());
    // The save cleared the costs, yet the open connection is still worth recovering, so the file
    // is rewritten rather than removed.
    keep();
    ASSERT_TRUE(stateFile.contents) << "the connection goes on after the save";
    EXPECT_FALSE(parseCheckpoint(*stateFile.contents)->holdsCosts());
    serialPort.portFree = true;
    meter(1);
    keep();
    EXPECT_FALSE(stateFile.contents) << "saved and ended: nothing left to recover";
    const int removes = stateFile.removes;
    keep();
    // The keeper knows that its file is gone: neither another keep() nor discard() asks for a
    // second removal.
    keeper.discard();
    EXPECT_EQ(stateFile.removes, removes) << "no file to remove";
}

// A line whose try failed after its bytes went out may be in the journal:
// the checkpoint holds it as an append under way, so that the next start
// looks for it before writing it.
TEST_F(MeterCheckpointTest, ALineThatMayBeInTheJournalIsAnAppendUnderWay) {
    meter(1);
    // The 120 is the journal's length before the line was added, the place where the next start
    // looks for it. The journal built below has 120 bytes followed by the line, so it is found
    // there and not written again.
    const PendingAppend mayHaveArrived{journalPath, 120, "first\r\n", QString()};
    state->journal.waitingLines = {"first\r\n", "second\r\n"};
    state->journal.unconfirmedAppend = mayHaveArrived;
    const PeriodCheckpoint written = checkpoint();
    EXPECT_EQ(written.pendingAppend, mayHaveArrived);
    // The first line has moved into the pending append; left among the waiting lines too, it would
    // be written without being looked for.
    EXPECT_EQ(written.waitingLines, QList<QByteArray>{"second\r\n"});

    stateFile.contents = checkpointText(written);
    Disk disk;
    disk.files.files[journalPath] = QByteArray(120, 'x') + "first\r\n";
    recover(disk);
    EXPECT_EQ(disk.files.files[journalPath].count("first"), 1);
    EXPECT_EQ(disk.files.files[journalPath].count("second"), 1);
}

TEST_F(MeterCheckpointTest, AFailedWriteIsTriedAgainAtTheNextTick) {
    CheckpointKeeper keeper(stateFile);
    meter(1);
    stateFile.failWrites = true;
    keeper.keep(checkpoint());
    stateFile.failWrites = false;
    // The checkpoint is the same as before, and an unchanged one is normally skipped. The failed
    // attempt must therefore not be remembered as written. The count of two includes that failed
    // attempt.
    keeper.keep(checkpoint());
    EXPECT_EQ(stateFile.replaces, 2);
    EXPECT_TRUE(stateFile.contents);
}

} // namespace
