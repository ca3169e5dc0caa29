/*
 * Checks the report command by its exit code, standard output and standard error. SetUp writes a
 * settings file that points the program at the fixture folder; a test may name another folder, or
 * remove that file, before run() starts the program with home as the base of its environment. The
 * cases expect 0 for a report, even beside a journal that has a broken line or cannot be read, 1
 * for a missing data folder and 2 for wrong arguments.
 */
#include "fakes/fifo_in_place.h"
#include "fakes/qt_printers.h"
#include "platform/posix/single_instance.h"
#include "settings/settings_file.h"
#include "shell_run.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program run as a user runs it from a shell: no display, its own config
// and data folders, a German locale, and the journals of the fixture folder.
namespace {

// A file that does not open comes back as empty bytes without a failure of its own, so a caller
// whose check would pass on empty data has to look for that itself.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(TARVIO_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override { useDataDirectory(QStringLiteral(TARVIO_FIXTURES "/")); }

    // Call it before run(), since the program learns the folder from this file. A second call
    // writes the same key again, which is how a test replaces the folder from SetUp. It returns
    // void because ASSERT_TRUE needs that.
    void useDataDirectory(const QString& directory) {
        ASSERT_TRUE(SettingsFile(home.filePath("config/tarvio/info.ini"))
                        .write(settingsSection, QStringLiteral("File"), directory));
    }

    ProgramRun run(const QStringList& arguments,
                   const QString& locale = QStringLiteral("de_DE.UTF-8")) const {
        QProcessEnvironment env = shellEnvironment(home, locale);
        // Without a display, even a platform asked for by name must not be needed.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return runProgram(env, arguments);
    }

    QString runtimeDirectory() const { return home.path(); }

    QTemporaryDir home;
};

TEST_F(CommandLineTest, ReportsAYearAsCsvWithoutADisplay) {
    const ProgramRun result = run({"report", "--year", "2025", "--csv"});
    EXPECT_EQ(result.exitCode, 0);
    // Compared as a whole, so a changed line ending or column order fails too.
    EXPECT_EQ(result.out, fixture(QStringLiteral("year2025.csv")));
    // The broken line is named beside the figures, not dropped silently.
    EXPECT_EQ(result.err, QByteArray("tarvio: cost1225.tvc, line 4: 3 fields where there should "
                                     "be 5 separated by tabs\n"));
}

TEST_F(CommandLineTest, ReportsAMonthsDaysAsJson) {
    const ProgramRun result = run({"report", "--month", "2025-11", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument shown = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    // Keys are only ever added: every key of the first shape stays as it was.
    const QJsonObject first =
        QJsonDocument::fromJson(fixture(QStringLiteral("month2025-11.json"))).object();
    // With an empty object the loop below would compare nothing and pass.
    ASSERT_FALSE(first.isEmpty());
    for (auto key = first.begin(); key != first.end(); ++key)
        EXPECT_EQ(shown.object().value(key.key()), key.value()) << key.key().toStdString();
}

TEST_F(CommandLineTest, ReportsWhileTheMeterRuns) {
    // The test takes the lock in the place of a running meter and holds it through the run, so a
    // report that had to own it would fail here.
    SingleInstanceLock meter(runtimeDirectory() + QStringLiteral("/tarvio.lock"));
    ASSERT_EQ(meter.tryAcquire(), SingleInstanceLock::Result::Acquired);
    const ProgramRun result = run({"report"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("2025-11")) << result.out.toStdString();
    // The decimal comma shows that the German locale reached the output; under the C locale the
    // figure would have a point.
    EXPECT_TRUE(result.out.contains("41,44")) << result.out.toStdString();
}

TEST_F(CommandLineTest, AnUnreadableDataDirectoryEndsWithOneLineAndCodeOne) {
    useDataDirectory(home.filePath("no-such-folder/"));
    const ProgramRun result = run({"report", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    // Exactly one line break: a second line fails, and so does a message without its end of line.
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("does not exist")) << result.err.toStdString();
}

TEST_F(CommandLineTest, AWrongCommandLineEndsWithOneLineAndCodeTwo) {
    for (const QStringList& arguments :
         {QStringList{"--bogus"}, QStringList{"report", "--month", "2025-13"},
          QStringList{"report", "--month", "2025-11", "--year", "2025"},
          QStringList{"report", "--csv", "--json"}, QStringList{"reprot"}}) {
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

TEST_F(CommandLineTest, AnUnknownOptionIsNamedAsTyped) {
    struct Case {
        QStringList arguments;
        QByteArray said;
    };
    for (const Case& c : {
             // The middle of the message is given here. A single dash does not split the word into
             // letters, a value after the equals sign is left out, and several unknown options
             // share one message in the order typed, without the known --csv.
             Case{{"--bogus"}, "Unknown option '--bogus'."},
             Case{{"-bogus"}, "Unknown option '-bogus'."},
             Case{{"report", "--bogus=3"}, "Unknown option '--bogus'."},
             Case{{"report", "--csv", "-x", "--why"}, "Unknown options: '-x', '--why'."},
         }) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "tarvio: " + c.said + " Try 'tarvio --help'.\n");
    }
}

TEST_F(CommandLineTest, ALineBreakInAnArgumentIsRefusedOnOneLine) {
    // In many pattern languages an end anchor also matches before a final line break, so
    // "2025-11\n" could pass for a month. Where the message quotes the argument, a raw break would
    // make two lines of it and the count below would be 2.
    for (const QStringList& arguments :
         {QStringList{"report", "--month", "2025-11\n"}, QStringList{"report", "--year", "2025\n"},
          QStringList{"report", "--month", "2025-11\nx"}, QStringList{"report", "a\nb"},
          QStringList{"--bo\ngus"}, QStringList{"report", "--bo\ngus"}}) {
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

// A fresh machine: no locale set, so the C locale's "25 Dec 2026" dates.
TEST_F(CommandLineTest, ReadsTheJournalItWroteUnderCUtf8) {
    QTemporaryDir data;
    QFile journal(data.filePath(QStringLiteral("cost.tvc")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("25 Dec 2026\t19:43:21\t00:10:05\t00:00:00\t1.53\r\n");
    // Closing writes out the buffered line before the other process reads the file.
    journal.close();
    useDataDirectory(data.path() + u'/');
    const ProgramRun result = run({"report", "--month", "2026-12", "--csv"}, "C.UTF-8");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    // The date is turned into ISO form, and the third field, 00:10:05, comes out as 0:10:05 behind
    // the cost.
    EXPECT_TRUE(result.out.contains("2026-12-25,1.53,0:10:05")) << result.out.toStdString();
}

TEST_F(CommandLineTest, AFifoInTheJournalsPlaceIsNamedNotWaitedFor) {
    QTemporaryDir data;
    const FifoInPlace fifo(data.filePath(QStringLiteral("cost.tvc")));
    ASSERT_TRUE(fifo.isMade());
    useDataDirectory(data.path() + u'/');
    // Opening a FIFO for reading blocks until a writer comes, and a plain run() could hang the
    // test. Here a report that waits gives no result, which the next line turns into a failure.
    const auto result = fifo.withoutWaiting([&] { return run({"report", "--csv"}); });
    ASSERT_TRUE(result) << "the report waits for the FIFO";
    // The unreadable journal is a remark on standard error, not a failed report.
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_TRUE(result->err.contains(QFile::encodeName(fifo.path()))) << result->err.toStdString();
    EXPECT_EQ(result->err.count('\n'), 1) << result->err.toStdString();
}

TEST_F(CommandLineTest, BeforeTheFirstStartThereAreNoPeriods) {
    // Takes away what SetUp wrote. The removal fails if there is no such file, so it also proves
    // the path.
    ASSERT_TRUE(QFile::remove(home.filePath("config/tarvio/info.ini")));
    const ProgramRun result = run({"report", "--csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    // The header line stays even without rows, so a reader of the CSV finds its columns.
    EXPECT_EQ(result.out, QByteArray("period,cost,connect_time,high_time,low_time,periods\r\n"));
}

TEST_F(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version macro is joined in as a string literal, so the expected text follows the build.
    EXPECT_EQ(version.out, QByteArray("tarvio " TARVIO_VERSION "\n"));
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: tarvio")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("report [--month YYYY-MM | --year YYYY] [--csv | --json]"));
}

} // namespace
