/*
 * Runs whole meter ticks on fake desktop, clock and serial port, and checks the connection record
 * they build: its start and end, its seconds per band, its modes and its cost. A counted tick
 * extends the open record or begins one; when the connection ends, the record moves to the ended
 * list. From there logEndedConnections writes it to the log and empties the list once the write
 * succeeds. The daylight saving test calls ConnectionRun directly, to hand it times in a time
 * zone.
 */
#include "fakes/fake_line_log.h"
#include "fakes/qt_printers.h"
#include "journal/connection_log.h"
#include "meter/connection_logging.h"
#include "meter/tick_fixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// Connections as the tick follows them: a run of counted ticks, ended by a
// tick that counts nothing or by a long gap, priced tick by tick.

namespace {

// The expected highSeconds rest on the fixture's clock starting in high-cost time; a test about
// another band must set the clock itself.
class ConnectionRunTest : public testing::Test, protected TickFixture {
protected:
    // The clock moves before each tick, so the first tick falls five seconds after the time a test
    // reads beforehand.
    void meter(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            clock.advanceSeconds(5);
            tick();
        }
    }
    const ConnectionRun& run() const { return state->connection; }
};

// Start and end are the times of the first and last counted ticks, while each tick adds its full
// five seconds. Three ticks thus span 10 seconds from start to end but record 15.
TEST_F(ConnectionRunTest, AnIdleTickEndsTheConnectionAtItsLastCountedTick) {
    desktop.add(1, QStringLiteral("WinCIM +"));
    const QDateTime first = clock.now().addSecs(5);
    meter(3);
    ASSERT_TRUE(run().open());
    EXPECT_EQ(run().open()->start, first);
    EXPECT_EQ(run().open()->end, clock.now());
    const QDateTime last = clock.now();
    serialPort.portFree = true;
    meter(2);
    EXPECT_FALSE(run().open());
    ASSERT_EQ(run().ended().size(), 1) << "a second idle tick ends nothing more";
    const ConnectionRecord& ended = run().ended().first();
    EXPECT_EQ(ended.start, first);
    EXPECT_EQ(ended.end, last);
    EXPECT_EQ(ended.highSeconds, 15);
    EXPECT_EQ(ended.lowSeconds, 0);
    EXPECT_TRUE(ended.extended);
    EXPECT_FALSE(ended.basic);
    // 15 seconds at 23.70 dollars an hour, 1.68 to the dollar.
    EXPECT_NEAR(ended.cost, 23.70 / 3600 * 15 * 1.68, 1e-12);
}

TEST_F(ConnectionRunTest, ABusyLineWithoutAClientEndsItToo) {
    desktop.add(1, QStringLiteral("WinCIM"));
    meter(2);
    // The line stays busy here; the missing client window alone makes the tick count nothing,
    // which ends the record just as a free line does.
    desktop.windows.clear();
    meter(1);
    ASSERT_EQ(run().ended().size(), 1);
    EXPECT_EQ(run().ended().first().highSeconds, 10);
    EXPECT_TRUE(run().ended().first().basic);
}

TEST_F(ConnectionRunTest, BothModesCountTwiceAndEachTickKeepsItsOwnRate) {
    desktop.add(1, QStringLiteral("WinCIM +"));
    desktop.add(2, QStringLiteral("WinCIM"));
    meter(2);
    settings.hourlyRate = 32.00; // re-prices the period's band, not the connection's past
    meter(1);
    const ConnectionRecord& open = *run().open();
    EXPECT_EQ(open.highSeconds, 30);
    EXPECT_EQ(connectionModeName(open), QStringLiteral("basic+extended"));
    // Each tick is priced at the rates it finds: 10 seconds at 23.70, then 5 at 39.70, plus 15
    // basic seconds at 7.70. That is about 0.1531 dollars, or 0.2571 after the exchange rate.
    const double extendedBefore = (7.70 + 16.00) / 3600 * 10;
    const double extendedAfter = (7.70 + 32.00) / 3600 * 5;
    const double basic = 7.70 / 3600 * 15;
    EXPECT_NEAR(open.cost, (extendedBefore + extendedAfter + basic) * 1.68, 1e-9);
}

TEST_F(ConnectionRunTest, ALongGapBetweenCountedTicksBeginsAnotherConnection) {
    desktop.add(1, QStringLiteral("WinCIM +"));
    meter(2);
    // The next tick adds its own five seconds, so the counted ticks lie connectionGapSeconds + 5
    // apart, past the limit and not exactly on it.
    clock.advanceSeconds(connectionGapSeconds); // paused, or the computer slept
    meter(1);
    ASSERT_EQ(run().ended().size(), 1);
    EXPECT_EQ(run().ended().first().highSeconds, 10);
    EXPECT_EQ(run().open()->highSeconds, 5);
}

TEST_F(ConnectionRunTest, AConnectionGoesOnAcrossAChangeOfDay) {
    desktop.add(1, QStringLiteral("WinCIM +"));
    // The ticks fall at 23:59:55, 00:00:00, 00:00:05 and 00:00:10, so the record must outlive the
    // change of day that closes a journal period.
    setClock(2026, 12, 22, 23, 59, 50);
    meter(4); // to 00:00:10
    EXPECT_TRUE(run().ended().isEmpty());
    EXPECT_EQ(run().open()->lowSeconds, 20);
}

TEST(ConnectionRun, AChangeToOrFromDaylightSavingTimeIsNoGap) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    for (const QDateTime& before : {QDateTime(QDate(2026, 3, 29), QTime(1, 59, 55), berlin),
                                    QDateTime(QDate(2026, 10, 25), QTime(2, 59, 55), berlin)}) {
        ConnectionRun run;
        // In March the wall clock jumps from 01:59:55 to 03:00:00 though five seconds pass, so the
        // gap must be measured in elapsed time.
        run.counted(before, ConnectionRun::Mode::Basic, false, 5, 0);
        const QDateTime after = before.addSecs(5); // 03:00:00 summer time, 02:00:00 winter time
        ASSERT_NE(after.time().hour(), before.time().hour());
        run.counted(after, ConnectionRun::Mode::Basic, false, 5, 0);
        EXPECT_TRUE(run.ended().isEmpty()) << qPrintable(after.toString(Qt::ISODate));
        EXPECT_EQ(run.open()->lowSeconds, 10);
        // An ISO date with its offset from UTC has 25 characters, so two of them and the tab make
        // 51. The offsets keep the two times distinguishable across the change.
        EXPECT_EQ(connectionLine(*run.open()).left(51), before.toString(Qt::ISODate).toLatin1() +
                                                            '\t' +
                                                            after.toString(Qt::ISODate).toLatin1());
    }
}

TEST_F(ConnectionRunTest, EndedConnectionsGoToTheLogInOneWriteOrWaitForTheNext) {
    desktop.add(1, QStringLiteral("WinCIM +"));
    meter(1);
    state->connection.end();
    meter(1);
    state->connection.end();
    FakeLineLog log;
    log.failAppends = true;
    // A failed write must leave both records in the list, or they would be lost. The failed try
    // counts as an append too, hence two appends below for one successful write of two lines.
    EXPECT_FALSE(logEndedConnections(state->connection, log));
    EXPECT_EQ(run().ended().size(), 2) << "kept for the next try";
    log.failAppends = false;
    EXPECT_TRUE(logEndedConnections(state->connection, log));
    EXPECT_EQ(log.appends, 2);
    EXPECT_EQ(log.contents.count('\n'), 2);
    EXPECT_TRUE(run().ended().isEmpty());
    EXPECT_TRUE(logEndedConnections(state->connection, log));
    EXPECT_EQ(log.appends, 2) << "nothing to write, no write";
}

} // namespace
