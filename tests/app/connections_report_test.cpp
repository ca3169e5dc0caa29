/*
 * Each test starts the report as a process of its own and judges it by exit code, standard output
 * and standard error. SetUp gives it a temporary home with a fresh copy of the log, so a test may
 * delete or replace that log without touching the fixture. CSV and JSON output are compared with
 * expected files beside the log; the table is searched for telling fragments.
 */
#include "fakes/qt_printers.h"
#include "shell_run.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// `tarvio report --connections` run as a user runs it from a shell: no
// display, a German locale, and the connection log of the fixture folder in
// its state folder.
namespace {

const QString fixtures = QStringLiteral(TARVIO_FIXTURES "/../connections/");

// A file that cannot be opened gives empty bytes, so a missing expected file shows up as a failed
// comparison with the program's output.
QByteArray fixture(const QString& name) {
    QFile file(fixtures + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ConnectionsReportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(home.path()).mkpath("state/tarvio"));
        ASSERT_TRUE(QFile::copy(fixtures + "connections.log", logPath()));
    }
    QString logPath() const { return home.filePath("state/tarvio/connections.log"); }

    ProgramRun run(const QStringList& arguments) const {
        return runProgram(shellEnvironment(home, QStringLiteral("de_DE.UTF-8")),
                          QStringList{"report"} + arguments);
    }

    QTemporaryDir home;
};

const QByteArray brokenLine = "tarvio: connections.log, line 3: not a connection line\n";

TEST_F(ConnectionsReportTest, ListsAYearAsCsvAndNamesTheBrokenLine) {
    const ProgramRun result = run({"--connections", "--year", "2026", "--csv"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, fixture("connections-2026.csv"));
    EXPECT_EQ(result.err, brokenLine);
    EXPECT_EQ(run({"--connections", "--year", "2025", "--csv"}).out.count('\n'), 1)
        << "the header alone";
}

TEST_F(ConnectionsReportTest, ListsTheConnectionsBegunInAMonthAsJson) {
    const ProgramRun result = run({"--connections", "--month", "2026-12", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument shown = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    EXPECT_EQ(shown, QJsonDocument::fromJson(fixture("connections-2026-12.json")))
        << result.out.toStdString();
}

TEST_F(ConnectionsReportTest, ATableForPeopleInTheLocale) {
    const ProgramRun result = run({"--connections"});
    EXPECT_EQ(result.exitCode, 0);
    const QString table = QString::fromUtf8(result.out);
    EXPECT_TRUE(table.startsWith("Start")) << qPrintable(table);
    EXPECT_TRUE(table.contains(QStringLiteral("24.12.26 08:00"))) << qPrintable(table);
    EXPECT_TRUE(table.contains(QStringLiteral("3 connections"))) << qPrintable(table);
    // The decimal comma shows that numbers follow the locale given in run().
    EXPECT_TRUE(table.contains(QStringLiteral("26,86"))) << qPrintable(table);
    EXPECT_TRUE(table.contains(QStringLiteral("connections.log, line 3"))) << qPrintable(table);
    // The table names the broken line itself, so standard error stays empty here, while the CSV
    // run reports it there.
    EXPECT_TRUE(result.err.isEmpty());
}

TEST_F(ConnectionsReportTest, NoLogIsNoConnectionsAndAnUnreadableOneEndsWithCodeOne) {
    // The file has to go first: mkpath below cannot make a folder where a file stands.
    ASSERT_TRUE(QFile::remove(logPath()));
    const ProgramRun none = run({"--connections", "--json"});
    EXPECT_EQ(none.exitCode, 0);
    // A missing key or output that is not JSON gives -1, so only a real 0 passes.
    EXPECT_EQ(QJsonDocument::fromJson(none.out)["total"]["connections"].toInt(-1), 0);

    ASSERT_TRUE(QDir().mkpath(logPath())); // a folder in its place
    const ProgramRun unreadable = run({"--connections", "--csv"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.out.isEmpty());
    EXPECT_EQ(unreadable.err.count('\n'), 1) << unreadable.err.toStdString();
    EXPECT_TRUE(unreadable.err.contains("connections.log")) << unreadable.err.toStdString();
}

} // namespace
