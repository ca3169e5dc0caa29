/*
 * Checks how a whole data directory is read: the current journal and its monthly archives become
 * one list of records in date order, and lines that cannot be read are reported with file and
 * number. DataDirectory puts raw bytes into real files and reads them back against a fixed date.
 * The round trips write the same records in one locale and read them in another. The remaining
 * tests cover mixed encodings, dates that read two ways, broken lines, very large files and the
 * rules for archive names and locations.
 */
#include "fakes/fifo_in_place.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/journal_history.h"
#include "platform/locale_formats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Stands outside the unnamed namespace, beside JournalRecord, because GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const JournalRecord& record, std::ostream* out) {
    *out << record.date.toString(Qt::ISODate).toStdString() << " end " << record.endSeconds
         << " high " << record.highSeconds << " low " << record.lowSeconds << " cost "
         << record.costHundredths;
}

namespace {

// Serves as today's date for two-digit years and archive names, so the results do not change with
// the day on which the tests run.
const QDate christmas2026(2026, 12, 24);

// A temporary directory of real files, removed together with the object. Each test makes its own,
// so no journal of one test can show up in another.
class DataDirectory {
public:
    void write(const QString& name, const QByteArray& bytes) const {
        // Opened without text mode, so line breaks and odd bytes reach the disk exactly as the
        // test spells them.
        QFile file(directory.filePath(name));
        // A failed ASSERT leaves only this method, and the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The locale given here is the reader's; the files may have been written in any other.
    JournalHistory read(const QLocale& locale) const {
        return readJournalHistory(JournalLocation{directory.path()}, locale, christmas2026);
    }
    QString path() const { return directory.path(); }

private:
    QTemporaryDir directory;
};

// The end is a time of day in seconds, high and low are durations in seconds, and the cost is in
// hundredths.
JournalRecord record(QDate date, int end, qint64 high, qint64 low, qint64 cost) {
    return JournalRecord{date, end, high, low, cost};
}

// Lines as the journal writer makes them in the locale of their day.
QByteArray linesIn(const QLocale& locale, const QList<JournalRecord>& records) {
    // The real formatter makes the lines, so the round trips check the reader against what the
    // program writes, not against strings typed by hand.
    const LocaleFormats formats(locale);
    QByteArray text;
    for (const JournalRecord& r : records) {
        // The order of the fields is fixed: date, end time, high time, low time, cost. They are
        // joined by tabs, so a field may contain blanks, as many currency formats do.
        const QStringList fields{formats.shortDate(r.date), formats.longTime(r.endSeconds),
                                 formats.longTime(r.highSeconds), formats.longTime(r.lowSeconds),
                                 formats.currency(double(r.costHundredths) / 100)};
        text += fields.join(u'\t').toUtf8() + "\r\n";
    }
    return text;
}

// Days past the twelfth tell the order of day and month, as a month of lines does.
const QList<JournalRecord> decemberLines{
    record(QDate(2026, 12, 4), 86399, 3605, 0, 1234),
    record(QDate(2026, 12, 13), 47115, 0, 98165, 123456),
    record(QDate(2026, 12, 24), 3600, 65, 120, 7),
};

// The locale that formats the lines and the one the reader is given.
struct LocalePair {
    const char* name;
    QLocale written;
    QLocale read;
};

ROW_PRINTS_ITS_NAME(LocalePair)

class WrittenInOneLocaleReadInAnother : public testing::TestWithParam<LocalePair> {};

// The lines of 13 and 24 December settle the order of day and month for the whole file. In US
// English the first line is 12/4/26, which alone could be 12 April, but 12/13/26 has no thirteenth
// month to fall back on. One low time of 98165 seconds, or 27:16:05, checks durations longer than
// a day.
TEST_P(WrittenInOneLocaleReadInAnother, GivesBackTheRecords) {
    DataDirectory data;
    data.write(QStringLiteral("cost.tvc"), linesIn(GetParam().written, decemberLines));
    const JournalHistory history = data.read(GetParam().read);
    // The summary goes into the failure message, so a failing pair of locales shows which lines it
    // could not read.
    EXPECT_TRUE(history.unreadableLines.isEmpty()) << unreadableSummary(history).toStdString();
    // The list is already in date order, so this comparison checks the order of the records as
    // well as their values.
    EXPECT_EQ(history.records, decemberLines);
}

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);

INSTANTIATE_TEST_SUITE_P(
    Locales, WrittenInOneLocaleReadInAnother,
    testing::Values(LocalePair{"German", german, german},
                    LocalePair{"UsInGerman", usEnglish, german},
                    LocalePair{"GermanInUs", german, usEnglish},
                    LocalePair{"Us", usEnglish, usEnglish},
                    LocalePair{"BritishInUs", QLocale(u"en_GB"), usEnglish},
                    LocalePair{"FrenchInGerman", QLocale(u"fr_FR"), german},
                    LocalePair{"SwissInGerman", QLocale(u"de_CH"), german},
                    LocalePair{"FinnishInUs", QLocale(u"fi_FI"), usEnglish},
                    LocalePair{"DutchInGerman", QLocale(u"nl_NL"), german},
                    LocalePair{"HungarianInGerman", QLocale(u"hu_HU"), german},
                    LocalePair{"Korean", QLocale(u"ko_KR"), QLocale(u"ko_KR")},
                    LocalePair{"JapaneseInGerman", QLocale(u"ja_JP"), german},
                    LocalePair{"IndianInGerman", QLocale(u"hi_IN"), german},
                    LocalePair{"Egyptian", QLocale(u"ar_EG"), QLocale(u"ar_EG")},
                    // Words in the time, half-day markers and symbols of other scripts.
                    LocalePair{"CanadianFrenchInGerman", QLocale(u"fr_CA"), german},
                    LocalePair{"ThaiInUs", QLocale(u"th_TH"), usEnglish},
                    LocalePair{"LaoInGerman", QLocale(u"lo_LA"), german},
                    LocalePair{"HongKongInGerman", QLocale(u"zh_HK"), german},
                    LocalePair{"NorwegianNynorskInUs", QLocale(u"nn_NO"), usEnglish},
                    LocalePair{"LowGermanInGerman", QLocale(u"nds_DE"), german},
                    LocalePair{"Albanian", QLocale(u"sq_AL"), QLocale(u"sq_AL")},
                    LocalePair{"SinhalaInGerman", QLocale(u"si_LK"), german},
                    LocalePair{"CapeVerdeanInUs", QLocale(u"kea_CV"), usEnglish},
                    LocalePair{"ChakmaDigits", QLocale(u"ccp_BD"), QLocale(u"ccp_BD")}),
    testing::PrintToStringParamName());

// Every locale reads what every other one writes, the C locale's month names
// ("25 Dec 2026") and other scripts' digits among them.
struct LocaleName {
    // Becomes part of a test name, so it is limited to letters and digits.
    const char* name;
    QLocale locale;
};

// Used for both sides of the combination: 13 locales make 169 tests, so each new entry adds a
// whole row and a whole column.
const LocaleName everyLocale[] = {
    {"C", QLocale(u"C")},        {"CUtf8", QLocale(u"C.UTF-8")}, {"Posix", QLocale(u"POSIX")},
    {"EnUS", QLocale(u"en_US")}, {"EnGB", QLocale(u"en_GB")},    {"DeDE", QLocale(u"de_DE")},
    {"FrFR", QLocale(u"fr_FR")}, {"JaJP", QLocale(u"ja_JP")},    {"ArEG", QLocale(u"ar_EG")},
    {"FaIR", QLocale(u"fa_IR")}, {"HiIN", QLocale(u"hi_IN")},    {"MrIN", QLocale(u"mr_IN")},
    {"BgBG", QLocale(u"bg_BG")},
};

// Has to share the unnamed namespace with LocaleName, or argument-dependent lookup would not find
// it.
void PrintTo(const LocaleName& row, std::ostream* out) {
    *out << row.name;
}

class EveryLocaleReadsEveryLocale
    : public testing::TestWithParam<std::tuple<LocaleName, LocaleName>> {};

TEST_P(EveryLocaleReadsEveryLocale, GivesBackTheRecords) {
    // The first of the pair writes the journal and the second reads it, matching the "ReadIn" of
    // the test names.
    const auto& [written, read] = GetParam();
    DataDirectory data;
    data.write(QStringLiteral("cost.tvc"), linesIn(written.locale, decemberLines));
    const JournalHistory history = data.read(read.locale);
    EXPECT_TRUE(history.unreadableLines.isEmpty()) << unreadableSummary(history).toStdString();
    EXPECT_EQ(history.records, decemberLines);
}

INSTANTIATE_TEST_SUITE_P(Locales, EveryLocaleReadsEveryLocale,
                         testing::Combine(testing::ValuesIn(everyLocale),
                                          testing::ValuesIn(everyLocale)),
                         [](const testing::TestParamInfo<std::tuple<LocaleName, LocaleName>>& row) {
                             // A printed tuple has brackets and a comma, which test names may not
                             // contain, so the two names are joined by hand, as in
                             // "EnUSReadInDeDE".
                             return std::string(std::get<0>(row.param).name) + "ReadIn" +
                                    std::get<1>(row.param).name;
                         });

TEST(JournalHistory, ReadsMixedEndingsEncodingsAndAByteOrderMark) {
    DataDirectory data;
    // The byte order mark stands in a literal of its own, because a hex escape takes in all the
    // hex digits that follow: "\xBF01" would not be the byte BF and then "01". The mark must not
    // end up in the first date. The single bytes 80 and A4 are not valid UTF-8, so one file mixes
    // encodings from line to line.
    data.write(QStringLiteral("cost.tvc"),
               "\xEF\xBB\xBF"
               "01.12.26\t23:59:59\t01:00:00\t00:00:00\t26,88 \xE2\x82\xAC\r\n" // UTF-8 euro
               "02.12.26\t23:59:59\t00:30:00\t00:00:00\t13,44 \x80\n"           // Windows euro
               "03.12.26\t23:59:59\t00:00:00\t02:00:00\t5,00 DM\r\n"
               "\r\n"
               "04.12.26\t12:00:00\t00:00:05\t00:00:00\t0,02 \xA4"); // Latin-1, no line end
    const JournalHistory history = data.read(german);
    // The blank line is passed over without a report, and the last line counts although it has no
    // line end.
    EXPECT_TRUE(history.unreadableLines.isEmpty());
    EXPECT_EQ(history.records, (QList<JournalRecord>{
                                   record(QDate(2026, 12, 1), 86399, 3600, 0, 2688),
                                   record(QDate(2026, 12, 2), 86399, 1800, 0, 1344),
                                   record(QDate(2026, 12, 3), 86399, 0, 7200, 500),
                                   record(QDate(2026, 12, 4), 43200, 5, 0, 2),
                               }));
}

TEST(JournalHistory, ReportsEveryBrokenLineWithItsFileAndNumber) {
    DataDirectory data;
    data.write(QStringLiteral("cost1226.tvc"),
               "01.11.26\t23:59:59\t01:00:00\t00:00:00\t26,88 €\r\n"
               "02.11.26\t23:59:59\t01:00:00\t26,88 €\r\n"
               "03.11.26\t23:59:59\t01:00:00\t00:00:00\tviel\r\n"
               "04.11.26\t23:59:59\t01:61:00\t00:00:00\t1,00 €\r\n"
               "Montag\t23:59:59\t01:00:00\t00:00:00\t1,00 €\r\n"
               "05.11.26\t25:00:00\t01:00:00\t00:00:00\t1,00 €\r\n"
               "06.11.26\t23:59:59\t01:00:00\t00:00:00\t1,00 €\textra\r\n");
    const JournalHistory history = data.read(german);
    // One broken line does not spoil the file: the good one is still counted.
    ASSERT_EQ(history.records.size(), 1);
    QStringList reported;
    for (const UnreadableLine& line : history.unreadableLines) {
        // Each report has to name the file, give a reason and quote some of the text, so that the
        // user can find and mend the line.
        EXPECT_EQ(line.fileName, QStringLiteral("cost1226.tvc"));
        EXPECT_FALSE(line.reason.isEmpty());
        EXPECT_FALSE(line.text.isEmpty());
        reported << QString::number(line.lineNumber);
    }
    // Line numbers start at 1, as in a text editor.
    EXPECT_EQ(reported, (QStringList{"2", "3", "4", "5", "6", "7"}));
}

TEST(JournalHistory, TheArchiveNameSettlesDatesThatReadTwoWays) {
    DataDirectory data;
    // Archived in April 2026: "04/03/26" is the 4th of March, since the 3rd of
    // April would lie in the archive's own month.
    data.write(QStringLiteral("cost426.tvc"),
               "04/03/26\t11:59:59 PM\t1:00:00 AM\t12:00:00 AM\t$1.00\r\n");
    // Archived in January 1995: two-digit years belong to that century.
    data.write(QStringLiteral("cost195.tvc"), "31.12.94\t23:59:59\t01:00:00\t00:00:00\t2,00\r\n");
    // The US time format is used for durations too: 1:00:00 AM stands for 3600 seconds and
    // 12:00:00 AM for none.
    const JournalHistory history = data.read(usEnglish);
    EXPECT_TRUE(history.unreadableLines.isEmpty());
    // Records of all files come out in one list with the oldest first, although the 2026 archive
    // was written first here.
    EXPECT_EQ(history.records, (QList<JournalRecord>{
                                   record(QDate(1994, 12, 31), 86399, 3600, 0, 200),
                                   record(QDate(2026, 3, 4), 86399, 3600, 0, 100),
                               }));
    EXPECT_EQ(history.journalFiles, (QStringList{"cost195.tvc", "cost426.tvc"}));
}

TEST(JournalHistory, ADateThatStaysAmbiguousIsReportedNotGuessed) {
    DataDirectory data;
    // A line from another locale in a file of ISO dates: March 4 or April 3,
    // both before the archive's month.
    data.write(QStringLiteral("cost626.tvc"), "2026-05-01\t23:59:59\t01:00:00\t00:00:00\t1.00\r\n"
                                              "04/03/26\t23:59:59\t01:00:00\t00:00:00\t1.00\r\n");
    const JournalHistory history = data.read(QLocale(u"ja_JP"));
    // The ISO date is clear by itself and says nothing about the order of the slashed one. In
    // cost426.tvc above the archive's month ruled out one reading; here both March and April come
    // before June, so nothing decides.
    ASSERT_EQ(history.unreadableLines.size(), 1);
    EXPECT_EQ(history.unreadableLines.front().lineNumber, 2);
    EXPECT_TRUE(history.unreadableLines.front().reason.contains(u"more than one way"));
}

// The clock was set a month ahead and back again: the archive it made is
// named for next January and the current journal holds lines of it.
TEST(JournalHistory, TwoDigitYearsAreNeverMovedByACentury) {
    DataDirectory data;
    data.write(QStringLiteral("cost127.tvc"), "20.12.26\t23:59:59\t01:00:00\t00:00:00\t0,26\r\n");
    data.write(QStringLiteral("cost.tvc"), "02.01.27\t10:00:00\t01:00:00\t00:00:00\t0,15\r\n"
                                           "24.12.26\t10:00:00\t01:00:00\t00:00:00\t0,10\r\n");
    // The year 27 lies within ten years of the reference date and so means 2027, although that day
    // is still to come. Neither the archive's name nor its neighbours may turn it into 1927.
    const JournalHistory history = data.read(german);
    EXPECT_TRUE(history.unreadableLines.isEmpty()) << unreadableSummary(history).toStdString();
    // Sorted by date across both files: the line of 2 January comes first in the current journal
    // but last here.
    EXPECT_EQ(history.records, (QList<JournalRecord>{
                                   record(QDate(2026, 12, 20), 86399, 3600, 0, 26),
                                   record(QDate(2026, 12, 24), 36000, 3600, 0, 10),
                                   record(QDate(2027, 1, 2), 36000, 3600, 0, 15),
                               }));
}

// The name of an archive renamed by hand does not fit its lines: it may help
// to choose the order of day and month, but all its dates keep one order.
TEST(JournalHistory, AllDatesOfAFileAreReadInOneOrder) {
    DataDirectory data;
    data.write(QStringLiteral("cost226.tvc"), "01.11.26\t23:59:59\t01:00:00\t00:00:00\t1,00\r\n"
                                              "13.11.26\t23:59:59\t01:00:00\t00:00:00\t2,00\r\n"
                                              "14.11.26\t23:59:59\t01:00:00\t00:00:00\t3,00\r\n"
                                              "11/15/26\t23:59:59\t01:00:00\t00:00:00\t4,00\r\n");
    // The name says February 2026, and 01.11.26 read as 11 January would fit before it. But
    // 13.11.26 and 14.11.26 work only with the day first, so the first line has to be 1 November
    // as well.
    const JournalHistory history = data.read(german);
    ASSERT_EQ(history.records.size(), 3);
    EXPECT_EQ(history.records[0].date, QDate(2026, 11, 1));
    EXPECT_EQ(history.records[1].date, QDate(2026, 11, 13));
    ASSERT_EQ(history.unreadableLines.size(), 1);
    // 11/15/26 is a good date only with the month first. That would break the file's one order, so
    // it is reported and not read by itself.
    EXPECT_EQ(history.unreadableLines.front().lineNumber, 4);
    EXPECT_TRUE(history.unreadableLines.front().reason.contains(u"order"));
}

TEST(JournalHistory, NegativeAmountsAreReportedNotCounted) {
    DataDirectory data;
    // The field reader does understand negative amounts, and parentheses are one way to write
    // them. Refusing them is a rule of the history, since they would lower the totals. An amount
    // of zero is accepted.
    data.write(QStringLiteral("cost.tvc"), "01.12.26\t23:59:59\t01:00:00\t00:00:00\t-1,00 €\r\n"
                                           "02.12.26\t23:59:59\t01:00:00\t00:00:00\t(3,20 €)\r\n"
                                           "03.12.26\t23:59:59\t01:00:00\t00:00:00\t0,00 €\r\n");
    const JournalHistory history = data.read(german);
    ASSERT_EQ(history.records.size(), 1);
    EXPECT_EQ(history.records.front().costHundredths, 0);
    QList<int> reported;
    for (const UnreadableLine& line : history.unreadableLines)
        reported << line.lineNumber;
    EXPECT_EQ(reported, (QList<int>{1, 2}));
}

// Blank lines of many spaces take the journal past 64 MiB quickly.
TEST(JournalHistory, AJournalOfAnySizeIsReadWhole) {
    DataDirectory data;
    // One blank line is 4001 bytes with its line feed.
    const QByteArray blank = QByteArray(4000, ' ') + "\n";
    QByteArray text = "01.12.26\t23:59:59\t01:00:00\t00:00:00\t1,00\r\n";
    // The division drops part of a line: 65 MiB gives 17035 lines or 68157035 bytes, which is
    // still above the 67108864 bytes of 64 MiB.
    text += blank.repeated(65 * 1024 * 1024 / blank.size());
    // This record lies behind all the blanks, so it turns up only if reading goes on past 64 MiB.
    text += "02.12.26\t23:59:59\t01:00:00\t00:00:00\t2,00\r\n";
    text += QByteArray(100000, 'x') + "\n"; // no journal line: reported, not held whole
    ASSERT_GT(text.size(), 64 * 1024 * 1024);
    data.write(QStringLiteral("cost.tvc"), text);
    const JournalHistory history = data.read(german);
    EXPECT_EQ(history.records,
              (QList<JournalRecord>{record(QDate(2026, 12, 1), 86399, 3600, 0, 100),
                                    record(QDate(2026, 12, 2), 86399, 3600, 0, 200)}));
    ASSERT_EQ(history.unreadableLines.size(), 1);
    // The line has 100000 characters, but the report keeps at most 100 of them, so one damaged
    // line cannot fill memory or a message.
    EXPECT_LE(history.unreadableLines.front().text.size(), 100);
}

TEST(JournalHistory, AFifoInAJournalsPlaceIsReportedNotWaitedFor) {
    DataDirectory data;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a reader
    // that treats it as a plain file would hang.
    const FifoInPlace fifo(data.path() + QStringLiteral("/cost.tvc"));
    ASSERT_TRUE(fifo.isMade());
    data.write(QStringLiteral("cost1126.tvc"), "01.11.26\t23:59:59\t01:00:00\t00:00:00\t1,00\r\n");
    // The read goes through a helper whose result is empty if the reader got stuck, so the test
    // fails instead of hanging.
    const auto history = fifo.withoutWaiting([&] { return data.read(german); });
    ASSERT_TRUE(history) << "the reader waits for the FIFO";
    // The archive beside the FIFO is still read.
    EXPECT_EQ(history->records.size(), 1);
    ASSERT_EQ(history->unreadableLines.size(), 1);
    EXPECT_EQ(history->unreadableLines.front().fileName, QStringLiteral("cost.tvc"));
    // The reason names the full path, so the user can tell which entry of the directory is in the
    // way.
    EXPECT_TRUE(history->unreadableLines.front().reason.contains(fifo.path()));
}

TEST(JournalHistory, ALinesOwnDateDecidesItsMonth) {
    DataDirectory data;
    // The current journal still holds the last day of November, written at
    // the first counted tick of December.
    data.write(QStringLiteral("cost.tvc"), "30.11.26\t23:59:59\t01:00:00\t00:00:00\t1,00\r\n"
                                           "01.12.26\t10:00:00\t01:00:00\t00:00:00\t2,00\r\n");
    const JournalHistory history = data.read(german);
    // Both lines are kept with the dates they carry; the November line is not moved into December
    // for standing beside it.
    ASSERT_EQ(history.records.size(), 2);
    EXPECT_EQ(history.records[0].date, QDate(2026, 11, 30));
    EXPECT_EQ(history.records[1].date, QDate(2026, 12, 1));
}

TEST(JournalHistory, OtherFilesOfTheDirectoryAreLeftAlone) {
    DataDirectory data;
    data.write(QStringLiteral("tarvio.txt"), "not a journal");
    // The digits would mean month 13 of 95, so this is no archive, and its content is not even
    // reported as unreadable.
    data.write(QStringLiteral("cost1395.tvc"), "not an archive name");
    data.write(QStringLiteral("notes.tvc"), "not a journal either");
    const JournalHistory history = data.read(german);
    // A directory without journals is not an error: it gives an empty history, and the user sees
    // no message.
    EXPECT_TRUE(history.isReadable());
    EXPECT_TRUE(history.records.isEmpty());
    EXPECT_TRUE(history.unreadableLines.isEmpty());
    EXPECT_TRUE(history.journalFiles.isEmpty());
}

TEST(JournalHistory, AMissingDirectoryIsAnErrorAndAnEmptyOneIsNot) {
    DataDirectory data;
    EXPECT_TRUE(data.read(german).isReadable());
    // Nothing was made under this name, so the error must say that the directory is missing
    // instead of showing an empty history.
    const JournalHistory missing = readJournalHistory(
        JournalLocation{data.path() + QStringLiteral("/gone")}, german, christmas2026);
    EXPECT_FALSE(missing.isReadable());
    EXPECT_TRUE(missing.error.contains(u"does not exist"));
    EXPECT_FALSE(
        readJournalHistory(JournalLocation{QString()}, german, christmas2026).isReadable());
}

// A file name and the year and month it should give; an empty value means that the name is no
// archive of this journal.
struct ArchiveNameCase {
    const char* name;
    QString fileName;
    std::optional<std::pair<int, int>> yearAndMonth;
};

ROW_PRINTS_ITS_NAME(ArchiveNameCase)

class ArchiveNames : public testing::TestWithParam<ArchiveNameCase> {};

TEST_P(ArchiveNames, NameTheMonthOfArchiving) {
    // The base name is passed in because the data directory setting can change it, as the last
    // test shows.
    const auto month =
        archiveMonthOfName(GetParam().fileName, QStringLiteral("cost"), christmas2026);
    // Stops here if only one side has a value, so that the expected month can be read below
    // without a check.
    ASSERT_EQ(month.has_value(), GetParam().yearAndMonth.has_value());
    if (month) {
        EXPECT_EQ(std::make_pair(month->year, month->month), *GetParam().yearAndMonth);
    }
}

// The last two digits are the year and those before them the month: cost1226 is December 26 and
// cost127 is January 27. A month is written without a leading zero, so cost0595 is refused. Years
// follow the same window as two-digit dates, which makes 27 the year 2027 and 37 the year 1937.
// Upper and lower case are treated alike.
INSTANTIATE_TEST_SUITE_P(
    Names, ArchiveNames,
    testing::Values(
        ArchiveNameCase{"May95", QStringLiteral("cost595.tvc"), std::pair{1995, 5}},
        ArchiveNameCase{"January96", QStringLiteral("cost196.tvc"), std::pair{1996, 1}},
        ArchiveNameCase{"ThisMonth", QStringLiteral("cost1226.tvc"), std::pair{2026, 12}},
        // Made while the clock was set ahead: next year's, not 1927's.
        ArchiveNameCase{"NextMonthIsNextYear", QStringLiteral("cost127.tvc"), std::pair{2027, 1}},
        ArchiveNameCase{"ElevenYearsAheadIsLastCentury", QStringLiteral("cost137.tvc"),
                        std::pair{1937, 1}},
        ArchiveNameCase{"UpperCase", QStringLiteral("COST595.TVC"), std::pair{1995, 5}},
        ArchiveNameCase{"Month13", QStringLiteral("cost1395.tvc"), std::nullopt},
        ArchiveNameCase{"LeadingZero", QStringLiteral("cost0595.tvc"), std::nullopt},
        ArchiveNameCase{"CurrentJournal", QStringLiteral("cost.tvc"), std::nullopt},
        ArchiveNameCase{"OtherName", QStringLiteral("notes595.tvc"), std::nullopt}),
    testing::PrintToStringParamName());

TEST(JournalLocation, FollowsTheDataDirectorySettingThroughTheDrives) {
    QTemporaryDir drives;
    QDir(drives.path()).mkdir(QStringLiteral("drive_c"));
    // The first argument is the target and the second the new link, so "c:" leads to drive_c. The
    // path is then looked up through this link.
    QFile::link(drives.filePath(QStringLiteral("drive_c")), drives.filePath(QStringLiteral("c:")));
    const DosPaths paths(drives.path());
    const JournalLocation usual = journalLocationOf(QStringLiteral("c:\\data\\"), paths);
    // The result keeps "c:" in the path instead of following the link. The data directory was
    // never made, so finding the location does not depend on its existence.
    EXPECT_EQ(usual.directory, drives.filePath(QStringLiteral("c:/data/")));
    EXPECT_EQ(usual.baseName, QStringLiteral("cost"));
    // Without its last backslash the setting makes c:\datacost.tvc.
    const JournalLocation joined = journalLocationOf(QStringLiteral("c:\\data"), paths);
    EXPECT_EQ(joined.directory, drives.filePath(QStringLiteral("c:/")));
    EXPECT_EQ(joined.baseName, QStringLiteral("datacost"));
    // There is no link for q:, so no directory can be named and the location stays empty.
    EXPECT_TRUE(journalLocationOf(QStringLiteral("q:\\data\\"), paths).directory.isEmpty());
}

} // namespace
