/*
 * Checks how daily costs and seconds are read back from journal files in a real temporary
 * directory. The reader goes through the current journal and the archives beside it, parses each
 * line in the given locale, and keeps the days recent enough for the date asked about, whichever
 * file they stand in. A missing directory yields no days.
 */
#include "fakes/fifo_in_place.h"
#include "meter/journal_month_to_date.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file closes when the helper returns, so its lines are on disk before a reader opens it. A
// failed assertion leaves just this helper, not the test that called it.
void writeJournal(const QString& path, const QByteArray& lines) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
}

TEST(JournalMonthToDate, AddsUpTheRecentDaysOfEveryJournalAndNoOthers) {
    QTemporaryDir data;
    writeJournal(data.filePath(QStringLiteral("cost.tvc")),
                 "30.11.26\t23:59:59\t00:30:00\t00:00:00\t5,00 \xE2\x82\xAC\r\n"
                 "01.12.26\t23:59:59\t01:00:00\t00:00:00\t13,44 \xE2\x82\xAC\r\n"
                 "03.12.26\t21:15:00\t00:10:00\t00:20:00\t2,00 \xE2\x82\xAC\r\n");
    // The archive's name does not decide what counts: this line is from 15 November, before the
    // first day wanted, and must be left out. The next archive holds the same day a year earlier.
    writeJournal(data.filePath(QStringLiteral("cost1226.tvc")),
                 "15.11.26\t23:59:59\t02:00:00\t00:00:00\t7,00 \xE2\x82\xAC\r\n");
    writeJournal(data.filePath(QStringLiteral("cost1225.tvc")),
                 "15.11.25\t23:59:59\t02:00:00\t00:00:00\t9,00 \xE2\x82\xAC\r\n");
    const DosPaths paths(data.filePath(QStringLiteral("dosdevices")));

    JournalMonthToDate journals(data.path() + u'/', paths,
                                QLocale(QLocale::German, QLocale::Germany));
    // The days a cycle holding 22 December may span: from 21 November on.
    const MonthTotal recent = journals.read(QDate(2026, 12, 22));
    EXPECT_EQ(recent.days.keys(),
              (QList<QDate>{QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2026, 12, 3)}));
    EXPECT_DOUBLE_EQ(recent.days.value(QDate(2026, 12, 1)).cost, 13.44);
    // High and low time are added: 10 and 20 minutes make 1800 seconds.
    EXPECT_EQ(recent.days.value(QDate(2026, 12, 3)).seconds, 1800);
    EXPECT_DOUBLE_EQ(recent.days.value(QDate(2026, 11, 30)).cost, 5.00)
        << "a cycle from the 25th takes it from November's lines";
}

// Under C.UTF-8, a fresh machine's locale, with a FIFO where an archive
// would be: the alerts after a restart count every cost of the month.
TEST(JournalMonthToDate, CountsTheCLocalesLinesAndNeverWaitsForAFifo) {
    QTemporaryDir data;
    writeJournal(data.filePath(QStringLiteral("cost.tvc")),
                 "20 Dec 2026\t19:43:21\t00:10:05\t00:00:00\t1.53\r\n"
                 "21 Dec 2026\t10:00:00\t00:05:00\t00:00:00\t0.34\r\n");
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
    // reader that opened everything with a journal's name would hang here.
    const FifoInPlace fifo(data.filePath(QStringLiteral("cost1126.tvc")));
    ASSERT_TRUE(fifo.isMade());
    JournalMonthToDate journals(
        data.path() + u'/', DosPaths(data.filePath(QStringLiteral("dosdevices"))), QLocale::c());
    const auto december = fifo.withoutWaiting([&] { return journals.read(QDate(2026, 12, 22)); });
    // An empty result means the read did not finish; this must be checked before the value is used
    // below.
    ASSERT_TRUE(december) << "the reader waits for the FIFO";
    EXPECT_DOUBLE_EQ(december->days.value(QDate(2026, 12, 20)).cost, 1.53);
    EXPECT_DOUBLE_EQ(december->days.value(QDate(2026, 12, 21)).cost, 0.34);
    // 00:10:05 is 605 seconds, which shows that lines with the C locale's dates and plain decimal
    // points are read in full.
    EXPECT_EQ(december->days.value(QDate(2026, 12, 20)).seconds, 605);
    EXPECT_EQ(december->days.value(QDate(2026, 12, 21)).seconds, 300);
}

TEST(JournalMonthToDate, AMissingDataDirectoryIsAMonthWithoutCosts) {
    QTemporaryDir home;
    const DosPaths paths(home.filePath(QStringLiteral("dosdevices")));
    JournalMonthToDate journals(home.filePath(QStringLiteral("missing/")), paths);
    EXPECT_TRUE(journals.read(QDate(2026, 12, 22)).days.isEmpty());
}

} // namespace
