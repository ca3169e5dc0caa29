/*
 * Follows a connection through its three forms: a tab-separated line in the log, an entry in the
 * period's checkpoint, and a row of the report. The recovery tests put the checkpoint of an
 * interrupted run into a fake state file, run recoverConnections() against a fake log, and look at
 * what reached the log and what is left of the checkpoint. The log must be written before the
 * checkpoint is given up, so that a run that stops in between can repeat the recovery.
 */
#include "fakes/fake_line_log.h"
#include "fakes/fake_state_file.h"
#include "fakes/qt_printers.h"
#include "journal/connection_log.h"
#include "journal/connection_recovery.h"
#include "journal/connection_report.h"
#include "journal/period_checkpoint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QTimeZone berlinWinter(3600); // UTC+1

ConnectionRecord connection(int day, int hour, qint64 high, qint64 low, double cost,
                            bool extended = true) {
    ConnectionRecord record;
    record.start = QDateTime(QDate(2026, 12, day), QTime(hour, 0, 5), berlinWinter);
    // The span is five seconds shorter than the counted time: 600 + 300 seconds from 08:00:05 end
    // at 08:15:00, 895 seconds later. With 5 counted seconds the start and the end are the same.
    record.end = record.start.addSecs(high + low - 5);
    record.highSeconds = high;
    record.lowSeconds = low;
    record.cost = cost;
    record.extended = extended;
    record.basic = !extended;
    return record;
}

TEST(ConnectionLogTest, ALineReadsBackAsTheConnectionItWasWrittenFor) {
    const ConnectionRecord written = connection(24, 8, 600, 300, 12.3449);
    const QByteArray line = connectionLine(written);
    // The line holds the cost with two decimals, so 12.3449 comes back as 12.34.
    EXPECT_EQ(line, "2026-12-24T08:00:05+01:00\t2026-12-24T08:15:00+01:00\t600\t300\t12.34\t"
                    "extended\n");
    const std::optional<ConnectionRecord> back = parseConnectionLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, written.start);
    EXPECT_EQ(back->end, written.end);
    EXPECT_EQ(back->highSeconds, 600);
    EXPECT_EQ(back->lowSeconds, 300);
    EXPECT_DOUBLE_EQ(back->cost, 12.34);
    EXPECT_EQ(connectionModeName(*back), QStringLiteral("extended"));
}

TEST(ConnectionLogTest, OnlyWholeLinesOfTheLogAreRead) {
    const QByteArray good = connectionLine(connection(24, 8, 5, 0, 0.11));
    // After the good line and the empty one come, in order: an end before the start, 7 counted
    // seconds in a span of none, a negative cost, an unknown mode, a missing field, and a line cut
    // off after 20 bytes. The good line itself counts 5 seconds in a span of none, so that much
    // difference is accepted.
    const QByteArray text =
        good + "\n" + "2026-12-24T08:00:05+01:00\t2026-12-24T07:00:00+01:00\t5\t0\t0.1\tbasic\n" +
        "2026-12-24T08:00:05+01:00\t2026-12-24T08:00:05+01:00\t7\t0\t0.1\tbasic\n" +
        "2026-12-24T08:00:05+01:00\t2026-12-24T08:00:05+01:00\t5\t0\t-1\tbasic\n" +
        "2026-12-24T08:00:05+01:00\t2026-12-24T08:00:05+01:00\t5\t0\t0.1\tturbo\n" +
        "2026-12-24T08:00:05+01:00\t5\t0\t0.1\tbasic\n" + good.left(20);
    const ConnectionLog log = parseConnectionLog(text);
    EXPECT_EQ(log.connections.size(), 1);
    QList<qsizetype> numbers;
    for (const ConnectionLogLine& line : log.unreadableLines)
        numbers << line.number;
    EXPECT_EQ(numbers, (QList<qsizetype>{3, 4, 5, 6, 7, 8})) << "the empty line 2 is passed over";
}

TEST(ConnectionLogTest, AMissingLogIsEmptyAndAFifoIsRefusedWithoutWaiting) {
    QTemporaryDir home;
    const ConnectionLog missing = readConnectionLog(home.filePath("connections.log"));
    EXPECT_TRUE(missing.error.isEmpty());
    EXPECT_TRUE(missing.connections.isEmpty());
    const QString fifo = home.filePath("fifo.log");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(readConnectionLog(fifo).error.isEmpty());
}

// The checkpoint of a run that was cut while it counted a connection.
PeriodCheckpoint cutCheckpoint(bool withCosts) {
    PeriodCheckpoint checkpoint;
    checkpoint.tickTime = QDateTime(QDate(2026, 12, 24), QTime(9, 0, 0));
    checkpoint.lastRun = QStringLiteral("46380.375");
    checkpoint.journalDate = QStringLiteral("24.12.26");
    checkpoint.journalMonth = 12;
    checkpoint.journalDay = 24;
    // Decides what is left once the connections are logged: with costs the checkpoint still has
    // something for the period's recovery, with free seconds alone it has not.
    if (withCosts) {
        checkpoint.counters.extendedHighSeconds = 60;
        checkpoint.counters.extendedHighCost = 23.70 / 60;
    } else {
        checkpoint.counters.basicLowSeconds = 60;
    }
    ConnectionRecord open = connection(24, 8, 60, 0, 0.66);
    open.end = checkpoint.tickTime;
    checkpoint.openConnection = open;
    // A connection of the day before whose line still waits for the log, so recovery has two to
    // write.
    checkpoint.connectionLines = {connectionLine(connection(23, 20, 0, 300, 2.24))};
    return checkpoint;
}

TEST(ConnectionCheckpointTest, AConnectionReadsBackToItsLastDigitAndOldCheckpointsStillRead) {
    PeriodCheckpoint checkpoint = cutCheckpoint(true);
    // 0.1 + 0.2 is slightly more than 0.3 in a double, so the comparison fails if the checkpoint
    // rounds the cost as the log does.
    checkpoint.openConnection->cost = 0.1 + 0.2; // not a two-decimal amount
    // connection() has set extended as well, so both mode flags have to survive.
    checkpoint.openConnection->basic = true;
    const std::optional<PeriodCheckpoint> back = parseCheckpoint(checkpointText(checkpoint));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == checkpoint);

    checkpoint.openConnection.reset();
    checkpoint.connectionLines.clear();
    const QByteArray withoutConnection = checkpointText(checkpoint);
    EXPECT_FALSE(withoutConnection.contains("connection")) << "nothing new without a connection";
    EXPECT_TRUE(parseCheckpoint(withoutConnection));
}

TEST(ConnectionCheckpointTest, AnOddOpenConnectionIsRefusedOrReadsBackTheSame) {
    QByteArray text = checkpointText(cutCheckpoint(false));
    const QByteArray body = text.left(text.lastIndexOf("sha256 "));
    const auto withConnection = [&](const QByteArray& value) {
        // Replaces everything from the connection line on and computes the checksum anew, so a
        // refusal comes from the value and not from a wrong checksum.
        const QByteArray changed =
            body.left(body.indexOf("\nconnection ") + 1) + "connection " + value + '\n';
        return changed + "sha256 " +
               QCryptographicHash::hash(changed, QCryptographicHash::Sha256).toHex() + '\n';
    };
    EXPECT_TRUE(parseCheckpoint(withConnection("1766563205000%2060%200%200.66%20basic")));
    // In order: a start out of range, negative seconds, a cost that is not a number, an unknown
    // mode, no mode, and an empty cost.
    for (const char* refused :
         {"9000000000000000000%2060%200%200.66%20basic", "1766563205000%20-5%200%200.66%20basic",
          "1766563205000%2060%200%20nan%20basic", "1766563205000%2060%200%200.66%20turbo",
          "1766563205000%2060%200%200.66", "99999999999999%2060%200%200%20basic"})
        EXPECT_FALSE(parseCheckpoint(withConnection(refused))) << refused;
    // Plus signs and an infinite cost are accepted. Infinity equals itself, so the round trip can
    // be compared; NaN would not.
    const std::optional<PeriodCheckpoint> odd =
        parseCheckpoint(withConnection("+1766563205000%20+60%200%20inf%20basic"));
    ASSERT_TRUE(odd);
    EXPECT_TRUE(parseCheckpoint(checkpointText(*odd)) == odd);
}

TEST(ConnectionRecoveryTest, ACutConnectionIsLoggedOnceAtItsLastTick) {
    FakeStateFile checkpoint;
    checkpoint.contents = checkpointText(cutCheckpoint(false));
    FakeLineLog log;
    // An empty result means that no connection is left for the new run to log.
    EXPECT_TRUE(recoverConnections(checkpoint, log).isEmpty());
    const ConnectionLog logged = parseConnectionLog(log.contents);
    ASSERT_EQ(logged.connections.size(), 2);
    EXPECT_EQ(logged.connections[0].start.date(), QDate(2026, 12, 23)) << "the waiting one first";
    EXPECT_EQ(logged.connections[1].end, QDateTime(QDate(2026, 12, 24), QTime(9, 0, 0)));
    EXPECT_FALSE(checkpoint.contents) << "free time alone: nothing else to recover";

    const QByteArray once = log.contents;
    // The same checkpoint again, as if the run had stopped between writing the log and removing
    // the checkpoint.
    checkpoint.contents = checkpointText(cutCheckpoint(false));
    recoverConnections(checkpoint, log);
    EXPECT_EQ(log.contents, once) << "a crash after the log was written writes nothing twice";

    // Free time goes to the checkpoint once a minute: the line that ended the
    // connection may be longer than the checkpoint's, and is still the one.
    PeriodCheckpoint older = cutCheckpoint(false);
    // The log has 60 seconds up to 09:00:00, this checkpoint 30 seconds up to 08:59:30, so the two
    // must be matched without asking for the same end or duration.
    older.openConnection->end = older.openConnection->end.addSecs(-30);
    older.openConnection->highSeconds -= 30;
    checkpoint.contents = checkpointText(older);
    recoverConnections(checkpoint, log);
    EXPECT_EQ(log.contents, once);
}

TEST(ConnectionRecoveryTest, LeavesTheCostsToThePeriodsRecovery) {
    FakeStateFile checkpoint;
    const PeriodCheckpoint cut = cutCheckpoint(true);
    checkpoint.contents = checkpointText(cut);
    FakeLineLog log;
    recoverConnections(checkpoint, log);
    ASSERT_TRUE(checkpoint.contents);
    const std::optional<PeriodCheckpoint> rest = parseCheckpoint(*checkpoint.contents);
    ASSERT_TRUE(rest);
    // The connections are taken out once they are logged, while the counters and texts stay as
    // they were.
    EXPECT_FALSE(rest->holdsConnections());
    EXPECT_EQ(rest->counters, cut.counters);
    EXPECT_EQ(rest->texts, cut.texts);
}

TEST(ConnectionRecoveryTest, ALogThatRefusesHandsTheConnectionsToTheNewRun) {
    FakeStateFile checkpoint;
    checkpoint.contents = checkpointText(cutCheckpoint(false));
    const QByteArray before = *checkpoint.contents;
    FakeLineLog log;
    log.failAppends = true;
    const QList<ConnectionRecord> unlogged = recoverConnections(checkpoint, log);
    // The waiting line and the cut connection both come back as records.
    EXPECT_EQ(unlogged.size(), 2);
    EXPECT_EQ(checkpoint.contents, before) << "kept for the next start";
    EXPECT_TRUE(log.contents.isEmpty());

    FakeStateFile damaged;
    // Ends in the middle of a line and has no checksum. No connection can be read from it, so the
    // result is empty just as after a success.
    damaged.contents = QByteArray("tarvio-period-checkpoint 1\ntick 2026");
    EXPECT_TRUE(recoverConnections(damaged, log).isEmpty());
    EXPECT_TRUE(damaged.contents) << "left to the period's recovery, which sets it aside";
}

TEST(ConnectionReportTest, ScopesTotalsAndFormats) {
    ConnectionLog log;
    log.connections = {connection(24, 8, 600, 300, 12.34), connection(1, 20, 0, 60, 0.5, false)};
    log.connections[1].start = log.connections[1].start.addMonths(1); // 1 January 2027
    log.connections[1].end = log.connections[1].start.addSecs(55);
    log.unreadableLines = {ConnectionLogLine{3, QStringLiteral("not a connection line")}};

    ReportRequest december;
    december.scope = ReportRequest::Scope::Month;
    december.year = 2026;
    december.month = 12;
    const ConnectionReport report = buildConnectionReport(log, december);
    ASSERT_EQ(report.connections.size(), 1);
    EXPECT_EQ(report.costHundredths, 1234);
    // The connect time is the sum of high and low time, 900 seconds or 0:15:00, not the 895
    // seconds between start and end.
    EXPECT_EQ(connectionsCsv(report.connections),
              "start,end,connect_time,high_time,low_time,cost,mode\r\n"
              "2026-12-24T08:00:05+01:00,2026-12-24T08:15:00+01:00,0:15:00,0:10:00,0:05:00,"
              "12.34,extended\r\n");
    const QByteArray json = connectionReportJson(report);
    // Compared as parsed documents, so the order of keys and the spacing don't matter. The
    // unreadable line is listed although the request is for one month.
    EXPECT_EQ(QJsonDocument::fromJson(json), QJsonDocument::fromJson(R"({
        "version": 1, "report": "connections", "month": "2026-12",
        "rows": [{"start": "2026-12-24T08:00:05+01:00", "end": "2026-12-24T08:15:00+01:00",
                  "connectSeconds": 900, "highSeconds": 600, "lowSeconds": 300, "cost": 12.34,
                  "mode": "extended"}],
        "total": {"connections": 1, "connectSeconds": 900, "highSeconds": 600,
                  "lowSeconds": 300, "cost": 12.34},
        "unreadableLines": [{"file": "connections.log", "line": 3,
                             "reason": "not a connection line"}]})"))
        << json.data();

    const ConnectionReport all = buildConnectionReport(log, ReportRequest{});
    EXPECT_EQ(all.connections.size(), 2);
    const QString table = connectionReportText(all, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(table.contains(QStringLiteral("2 connections"))) << qPrintable(table);
    // 12.34 + 0.50, with the decimal comma of the German locale.
    EXPECT_TRUE(table.contains(QStringLiteral("12,84"))) << qPrintable(table);
    EXPECT_TRUE(table.contains(QStringLiteral("connections.log, line 3"))) << qPrintable(table);
}

} // namespace
