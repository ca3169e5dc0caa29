/*
 * Checks how the cost journal writes its lines and how it changes period: a new day closes the old
 * one with a line, and a new month also renames the file to an archive. The fixture keeps the
 * period, the counters, the settings and a fake file system, and makes a CostJournal from them for
 * each call. Lines the file refuses wait in the period and go out ahead of the next one.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/cost_journal.h"
#include "platform/locale_formats.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Has to match the journal path in default ProgramSettings, as the tests write through those
// settings and read back from here.
const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");

class CostJournalTest : public testing::Test {
protected:
    // A new object each time: what has to last between calls, such as the waiting lines, is in the
    // period, and a change to the settings counts from the next call.
    CostJournal journal() { return CostJournal(period, files, formats, settings); }

    void startOn(const QDate& date) { journal().startJournalPeriod(date); }
    // Something counted, as the tick leaves it.
    void countSomething() {
        // All seven counters are non-zero, so a reset that misses one shows.
        counters.extendedHighSeconds = 3600;
        counters.extendedLowSeconds = 1800;
        counters.basicHighSeconds = 5;
        counters.basicLowSeconds = 10;
        counters.extendedHighCost = 23.70;
        counters.extendedLowCost = 8.00;
        counters.basicHighCost = 0.01;
    }
    void check(const QDate& date, const QTime& time = QTime(12, 0)) {
        journal().checkJournalPeriod(QDateTime(date, time), texts, counters);
    }
    QByteArray journalBytes(const QString& path = journalPath) { return files.files.value(path); }

    JournalPeriod period;
    FakeFileSystem files;
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    ProgramSettings settings;
    PeriodCounters counters;
    // Handed to the journal ready-made, not computed there from the counters. The times agree with
    // countSomething(): 3600 + 5 seconds and 1800 + 10.
    JournalRecordTexts texts{QStringLiteral("01:00:05"), QStringLiteral("00:30:10"),
                             QStringLiteral("53,28\u00A0€")};
};

TEST_F(CostJournalTest, LineHasFiveTabSeparatedFieldsAndEndsInCrLf) {
    startOn(QDate(2026, 12, 22));
    period.recordEndTime = QTime(17, 4, 9);

    EXPECT_EQ(journalLine(period, formats, texts),
              QByteArray("22.12.26\t17:04:09\t01:00:05\t00:30:10\t53,28\xC2\xA0\xE2\x82\xAC\r\n"));
}

TEST_F(CostJournalTest, LineCarriesAnyTextAsUtf8) {
    period.journalDate = QStringLiteral("22.12.26");
    period.recordEndTime = QTime(0, 0, 5);
    const QByteArray line =
        journalLine(period, LocaleFormats(QLocale(QLocale::English, QLocale::UnitedStates)),
                    JournalRecordTexts{QStringLiteral("x"), QString(), QStringLiteral("¥1")});
    // The date is stored as text and stays as it is, while the time follows the American locale,
    // with midnight as 12. An empty text leaves two tabs side by side. The literal is split
    // because the 1 would otherwise be read as part of the hex escape before it.
    EXPECT_EQ(line, QByteArray("22.12.26\t12:00:05 AM\tx\t\t\xC2\xA5"
                               "1\r\n"));
}

TEST_F(CostJournalTest, StartingAPeriodKeepsTheShortDateMonthAndDay) {
    startOn(QDate(1995, 5, 1));
    EXPECT_EQ(period.journalDate, QStringLiteral("01.05.95"));
    EXPECT_EQ(period.journalMonth, 5);
    EXPECT_EQ(period.journalDay, 1);
}

TEST_F(CostJournalTest, ClosingAppendsTheLineAndResetsTheSevenCounters) {
    startOn(QDate(2026, 12, 22));
    countSomething();

    journal().closeJournalPeriod(QTime(18, 30, 0), texts, counters);

    EXPECT_EQ(journalBytes(), QByteArray("22.12.26\t18:30:00\t01:00:05\t00:30:10\t53,28\xC2\xA0"
                                         "\xE2\x82\xAC\r\n"));
    EXPECT_EQ(period.recordEndTime, QTime(18, 30, 0));
    EXPECT_EQ(counters.extendedHighSeconds + counters.extendedLowSeconds +
                  counters.basicHighSeconds + counters.basicLowSeconds,
              0);
    EXPECT_EQ(counters.extendedHighCost + counters.extendedLowCost + counters.basicHighCost, 0);
    EXPECT_EQ(period.journalDate, QStringLiteral("22.12.26")) << "saving keeps the period";
}

TEST_F(CostJournalTest, AppendingAloneKeepsTheCounters) {
    startOn(QDate(2026, 12, 22));
    countSomething();
    // appendJournalRecord() takes the end time from the period, so it has to be set first;
    // closeJournalPeriod() sets it from its argument.
    period.recordEndTime = QTime(9, 0);

    EXPECT_TRUE(journal().appendJournalRecord(texts));

    EXPECT_EQ(counters.extendedHighSeconds, 3600);
    EXPECT_EQ(journalBytes().count('\n'), 1);
}

// One move of the date from periodDay to today, with the archive name and the date that the
// closing line must carry.
struct PeriodCase {
    const char* name;
    QDate periodDay;
    QDate today;
    bool closes;
    QString archive; // empty: no rename
    QString lineDate;
};

ROW_PRINTS_ITS_NAME(PeriodCase)

class PeriodCheck : public CostJournalTest, public testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodCheck, ClosesAtAChangeOfDayAndArchivesAtAChangeOfMonth) {
    const PeriodCase& row = GetParam();
    startOn(row.periodDay);
    // Earlier contents show that the line is appended, and that a rename takes the whole file
    // along.
    files.files[journalPath] = "before\r\n";
    countSomething();

    check(row.today);

    // The order matters: the closing line is appended before the rename, so it ends up in the
    // archive with the lines before it.
    const QStringList expectedCalls =
        !row.closes ? QStringList()
        : row.archive.isEmpty()
            ? QStringList{QStringLiteral("append ") + journalPath}
            : QStringList{QStringLiteral("append ") + journalPath,
                          QStringLiteral("rename %1 %2").arg(journalPath, row.archive)};
    EXPECT_EQ(files.calls, expectedCalls);
    if (!row.closes) {
        EXPECT_EQ(counters.extendedHighSeconds, 3600);
        return;
    }
    const QByteArray written = journalBytes(row.archive.isEmpty() ? journalPath : row.archive);
    // The end time is 23:59:59, the end of the old day, although check() passes noon of the new
    // one.
    EXPECT_EQ(written, QByteArray("before\r\n") + row.lineDate.toUtf8() +
                           "\t23:59:59\t01:00:05\t00:30:10\t53,28\xC2\xA0\xE2\x82\xAC\r\n");
    EXPECT_EQ(counters.extendedHighSeconds, 0);
    EXPECT_EQ(period.journalDate, formats.shortDate(row.today));
    EXPECT_EQ(period.journalMonth, row.today.month());
    EXPECT_EQ(period.journalDay, row.today.day());
}

// The archive is named after the month that begins, not the one that closes, as the month without
// a leading zero and then two digits of the year: 1 May 1995 gives 595, 2 October 2000 gives 1000.
// A date that goes back closes the period just as one that goes forward.
INSTANTIATE_TEST_SUITE_P(
    Changes, PeriodCheck,
    testing::Values(PeriodCase{"SameDay", QDate(2026, 12, 22), QDate(2026, 12, 22), false, {}, {}},
                    PeriodCase{"NextDay",
                               QDate(2026, 12, 22),
                               QDate(2026, 12, 23),
                               true,
                               {},
                               QStringLiteral("22.12.26")},
                    PeriodCase{"DaysLaterCarriesTheOldDate",
                               QDate(2026, 12, 2),
                               QDate(2026, 12, 22),
                               true,
                               {},
                               QStringLiteral("02.12.26")},
                    PeriodCase{"ClockBackToAnEarlierDay",
                               QDate(2026, 12, 22),
                               QDate(2026, 12, 21),
                               true,
                               {},
                               QStringLiteral("22.12.26")},
                    PeriodCase{"IntoMay95", QDate(1995, 4, 30), QDate(1995, 5, 1), true,
                               QStringLiteral("c:\\data\\cost595.tvc"), QStringLiteral("30.04.95")},
                    PeriodCase{"IntoJanuary96", QDate(1995, 12, 31), QDate(1996, 1, 1), true,
                               QStringLiteral("c:\\data\\cost196.tvc"), QStringLiteral("31.12.95")},
                    PeriodCase{"IntoOctober2000", QDate(2000, 9, 30), QDate(2000, 10, 2), true,
                               QStringLiteral("c:\\data\\cost1000.tvc"),
                               QStringLiteral("30.09.00")},
                    PeriodCase{"ClockBackToAnEarlierMonth", QDate(2026, 12, 1), QDate(2026, 11, 30),
                               true, QStringLiteral("c:\\data\\cost1126.tvc"),
                               QStringLiteral("01.12.26")}),
    testing::PrintToStringParamName());

TEST_F(CostJournalTest, ArchiveThatExistsIsNeverReplacedAndTheJournalKeepsItsName) {
    startOn(QDate(1995, 4, 30));
    files.files[QStringLiteral("c:\\data\\cost595.tvc")] = "archived earlier\r\n";
    countSomething();

    // The closing line is written and the period moves to May though the archive name is taken, so
    // April's line stays in the journal together with May's.
    check(QDate(1995, 5, 1));
    period.recordEndTime = QTime(10, 0);
    journal().appendJournalRecord(texts);

    EXPECT_EQ(journalBytes(QStringLiteral("c:\\data\\cost595.tvc")), "archived earlier\r\n");
    EXPECT_EQ(journalBytes().count('\n'), 2) << "the following lines go to the same journal";
    EXPECT_EQ(counters.extendedHighSeconds, 0);
    EXPECT_EQ(period.journalMonth, 5);
}

TEST_F(CostJournalTest, ArchiveNameUsesTheDataDirectory) {
    settings.dataDirectory = QStringLiteral("d:\\kosten\\");
    // March 2005 gives 3 and 05; the directory comes with its closing backslash.
    EXPECT_EQ(monthlyArchivePath(settings.dataDirectory, QDate(2005, 3, 1)),
              QStringLiteral("d:\\kosten\\cost305.tvc"));
}

TEST_F(CostJournalTest, RefusedLineWaitsAndGoesOutFirstNextTime) {
    startOn(QDate(2026, 12, 22));
    files.failingPaths << journalPath;
    countSomething();

    check(QDate(2026, 12, 23));

    EXPECT_TRUE(period.hasWaitingLines());
    // The refused line already holds the counted values, so keeping the counters would count them
    // twice.
    EXPECT_EQ(counters.extendedHighSeconds, 0) << "the counters are reset all the same";
    EXPECT_EQ(period.journalDay, 23) << "and the period moves on";

    const JournalRecordTexts later{QStringLiteral("00:00:05"), QStringLiteral("00:00:00"),
                                   QStringLiteral("0,02\u00A0€")};
    journal().closeJournalPeriod(QTime(9, 0), later, counters); // still refused
    EXPECT_EQ(period.waitingLines.size(), 2);

    files.failingPaths.clear();
    // One successful call writes both waiting lines, oldest first, and then its own.
    journal().closeJournalPeriod(QTime(10, 0), later, counters);

    EXPECT_FALSE(period.hasWaitingLines());
    const QList<QByteArray> lines = journalBytes().split('\n');
    // Three lines and the empty piece after the last newline make four.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("22.12.26\t23:59:59\t01:00:05"));
    EXPECT_TRUE(lines[1].startsWith("23.12.26\t09:00:00\t00:00:05"));
    EXPECT_TRUE(lines[2].startsWith("23.12.26\t10:00:00\t00:00:05"));
}

TEST_F(CostJournalTest, WaitingLinesGoToTheJournalPathCurrentWhenWritten) {
    startOn(QDate(2026, 12, 22));
    files.failingPaths << journalPath;
    period.recordEndTime = QTime(9, 0);
    journal().appendJournalRecord(texts);

    // The path changes while the line waits: the file is chosen when the line is written, not when
    // it was refused.
    settings.dataDirectory = QStringLiteral("d:\\new\\");
    settings.journalPath = QStringLiteral("d:\\new\\cost.tvc");
    EXPECT_TRUE(journal().writeWaitingLines());

    EXPECT_TRUE(journalBytes(settings.journalPath).startsWith("22.12.26\t09:00:00\t"));
    EXPECT_FALSE(period.hasWaitingLines());
}

TEST_F(CostJournalTest, EachLineIsOneAppend) {
    startOn(QDate(2026, 12, 22));
    files.failingPaths << journalPath;
    journal().appendJournalRecord(texts);
    journal().appendJournalRecord(texts);
    files.failingPaths.clear();
    // Drops the calls noted so far, so the three expected below are the two waiting lines and the
    // new one.
    files.calls.clear();

    journal().appendJournalRecord(texts);

    EXPECT_EQ(files.calls, QStringList(3, QStringLiteral("append ") + journalPath));
}

} // namespace
