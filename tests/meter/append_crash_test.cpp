#include "fakes/fake_state_file.h"
#include "journal/checkpoint_keeper.h"
#include "journal/period_recovery.h"
#include "journal/saving_and_leaving.h"
#include "meter/meter_checkpoint.h"
#include "tick_fixture.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Every way a period reaches the journal, ended after each of its steps on
// disk (each append, rename, checkpoint write and removal), then started
// again: the next start's recovery leaves every counted second in the
// journals exactly once.

namespace {

const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");

struct ProcessEnded {};

// Ends the process after its n-th step on disk.
struct InjectedEnd {
    int after = 0; // 0: never
    int steps = 0;
    void step() {
        ++steps;
        if (steps == after)
            throw ProcessEnded{};
    }
};

// A length of time as the main window shows it; empty before anything was counted.
qint64 secondsOf(const QString& duration) {
    if (duration.isEmpty())
        return 0;
    const QStringList parts = duration.split(u':');
    return parts.size() == 3
               ? parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong()
               : -1;
}

// One run of the program on a fake disk, up to its end.
class ProgramRun : public TickFixture {
public:
    ProgramRun() : iniFile(home.filePath(QStringLiteral("info.ini"))) {
        desktop.add(1, QStringLiteral("WinCIM +"));
        files.afterStep = [this] { end.step(); };
        stateFile.afterStep = [this] { end.step(); };
        state->journal.beforeAppend = checkpointEachAppend(keeper, *state, clock);
    }

    // A tick and the checkpoint after it, as the main window runs them.
    void meter(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            clock.advanceSeconds(5);
            tick();
            keeper.keep(meterCheckpoint(*state, clock.now()));
            finishedSeconds = state->totalConnectSeconds;
        }
    }
    SavingContext savingContext() {
        return SavingContext{files,   formats, settings,
                             iniFile, dialogs, [this] { keeper.discard(); }};
    }
    void leave(LeaveWay way) {
        dialogs.answerYes = false; // keep the costs
        const LeaveOutcome outcome =
            leaveProgram(way, state->openPeriod(), savingContext(), clock.now(), WindowPosition{});
        if (outcome == LeaveOutcome::LeaveUnwritten)
            keeper.keep(meterCheckpoint(*state, clock.now()));
        else
            keeper.discard();
    }
    void recover() { recoverPeriod(stateFile, files, formats, iniFile, journalPath); }

    // Every line of every journal, each once, and the seconds they hold.
    qint64 journalledSeconds() {
        qint64 seconds = 0;
        QSet<QByteArray> seen;
        for (auto file = files.files.cbegin(); file != files.files.cend(); ++file) {
            EXPECT_TRUE(file.value().endsWith("\r\n")) << qPrintable(file.key());
            for (const QByteArray& line : file.value().split('\n')) {
                if (line.isEmpty())
                    continue;
                EXPECT_FALSE(seen.contains(line)) << "twice: " << line.constData();
                seen.insert(line);
                const QStringList fields = QString::fromUtf8(line.trimmed()).split(u'\t');
                EXPECT_EQ(fields.size(), 5) << line.constData();
                if (fields.size() == 5)
                    seconds += secondsOf(fields[2]) + secondsOf(fields[3]);
            }
        }
        return seconds;
    }

    QTemporaryDir home;
    SettingsFile iniFile;
    FakeDialogs dialogs;
    FakeStateFile stateFile;
    CheckpointKeeper keeper{stateFile};
    InjectedEnd end;
    qint64 finishedSeconds = 0; // counted up to the last tick that ran to its end
};

struct EndedPath {
    const char* name;
    std::function<void(ProgramRun&)> before; // runs to its end
    std::function<void(ProgramRun&)> path;   // ended after each of its steps
};

void PrintTo(const EndedPath& row, std::ostream* out) {
    *out << row.name;
}

class EndedAfterEachStep : public ::testing::TestWithParam<EndedPath> {};

// Each step in turn, on a fresh run each time.
TEST_P(EndedAfterEachStep, LeavesEverySecondInTheJournalsOnce) {
    int endedRuns = 0;
    for (int step = 1; step < 100; ++step) {
        ProgramRun run;
        GetParam().before(run);
        const qint64 journalledBefore = run.journalledSeconds();
        run.end.after = step;
        run.end.steps = 0;
        try {
            GetParam().path(run);
            break; // fewer steps than that: every one has been tried
        } catch (const ProcessEnded&) {
            ++endedRuns;
        }
        run.end.after = 0;
        run.recover(); // the next start
        // A tick ended half way may be lost, as a tick is the unit of counting.
        const qint64 journalled = run.journalledSeconds() - journalledBefore;
        EXPECT_TRUE(journalled == run.state->totalConnectSeconds ||
                    journalled == run.finishedSeconds)
            << "ended after step " << step << ": " << journalled << " seconds journalled of "
            << run.state->totalConnectSeconds;
        EXPECT_FALSE(run.stateFile.contents) << "ended after step " << step;
    }
    EXPECT_GE(endedRuns, 3) << "the path took its steps";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EndedAfterEachStep,
    ::testing::Values(EndedPath{"Save", [](ProgramRun& run) { run.meter(3); },
                                [](ProgramRun& run) {
                                    saveCosts(run.state->openPeriod(), run.savingContext(),
                                              run.clock.now().addSecs(2));
                                    run.keeper.keep(meterCheckpoint(*run.state, run.clock.now()));
                                }},
                      EndedPath{"LeavingByTheWindow", [](ProgramRun& run) { run.meter(3); },
                                [](ProgramRun& run) { run.leave(LeaveWay::CloseWindow); }},
                      EndedPath{"LeavingOnASignal", [](ProgramRun& run) { run.meter(3); },
                                [](ProgramRun& run) { run.leave(LeaveWay::FromOutside); }},
                      EndedPath{"DayChange",
                                [](ProgramRun& run) {
                                    run.setClock(2026, 12, 22, 23, 59, 45);
                                    run.meter(2);
                                },
                                [](ProgramRun& run) { run.meter(3); }},
                      EndedPath{"MonthChangeWithItsArchive",
                                [](ProgramRun& run) {
                                    run.setClock(2026, 12, 31, 23, 59, 45);
                                    run.journal().startJournalPeriod(run.clock.now().date());
                                    run.files.files[journalPath] =
                                        "30.12.26\t20:00:00\t00:10:00\t00:00:00\t6,64 €\r\n";
                                    run.meter(2);
                                },
                                [](ProgramRun& run) { run.meter(3); }},
                      EndedPath{"Recovery",
                                [](ProgramRun& run) {
                                    // A day's line that the journal refused waits beside the open
                                    // period.
                                    run.setClock(2026, 12, 22, 23, 59, 50);
                                    run.files.failingPaths << journalPath;
                                    run.meter(4);
                                    run.files.failingPaths.clear();
                                },
                                [](ProgramRun& run) { run.recover(); }}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
