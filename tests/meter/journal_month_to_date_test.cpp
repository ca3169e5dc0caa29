#include "meter/journal_month_to_date.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeJournal(const QString& path, const QByteArray& lines) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
}

TEST(JournalMonthToDate, AddsUpThisMonthsLinesOfEveryJournalAndNoOthers) {
    QTemporaryDir data;
    writeJournal(data.filePath(QStringLiteral("cost.tvc")),
                 "30.11.26\t23:59:59\t00:30:00\t00:00:00\t5,00 \xE2\x82\xAC\r\n"
                 "01.12.26\t23:59:59\t01:00:00\t00:00:00\t13,44 \xE2\x82\xAC\r\n"
                 "03.12.26\t21:15:00\t00:10:00\t00:20:00\t2,00 \xE2\x82\xAC\r\n");
    writeJournal(data.filePath(QStringLiteral("cost1226.tvc")),
                 "15.11.26\t23:59:59\t02:00:00\t00:00:00\t7,00 \xE2\x82\xAC\r\n");
    writeJournal(data.filePath(QStringLiteral("cost1225.tvc")),
                 "15.11.25\t23:59:59\t02:00:00\t00:00:00\t9,00 \xE2\x82\xAC\r\n");
    const DosPaths paths(data.filePath(QStringLiteral("dosdevices")));

    JournalMonthToDate journals(data.path() + u'/', paths,
                                QLocale(QLocale::German, QLocale::Germany));
    const MonthTotal december = journals.read(QDate(2026, 12, 22), 1);
    EXPECT_EQ(december.month, QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(december.cost, 15.44);
    EXPECT_EQ(december.seconds, 3600 + 1800);
}

TEST(JournalMonthToDate, AMissingDataDirectoryIsAMonthWithoutCosts) {
    QTemporaryDir home;
    const DosPaths paths(home.filePath(QStringLiteral("dosdevices")));
    JournalMonthToDate journals(home.filePath(QStringLiteral("missing/")), paths);
    const MonthTotal total = journals.read(QDate(2026, 12, 22), 1);
    EXPECT_EQ(total.cost, 0);
    EXPECT_EQ(total.seconds, 0);
}

} // namespace
