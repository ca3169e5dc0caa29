/*
 * Checks what a script gets from the report command: day ranges, billing months, the period still
 * open, the currency and the exit codes of --alert. A test writes settings, journals and, where
 * wanted, a checkpoint under home, and only then runs the program, which reads them from there.
 * Most checks go through json() and pick values from the parsed object; the exit codes and the
 * texts meant for people are checked on the plain run. Amounts are chosen so that a sum shows
 * which lines were counted.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/period_checkpoint.h"
#include "platform/locale_formats.h"
#include "platform/posix/two_slot_state_file.h"
#include "settings/settings_file.h"
#include "shell_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// `tarvio report` as a script runs it: the program as a process, a German
// locale, its own config, data and state folders, and journals written for
// days around today, the day the program reads from the clock.
namespace {

const QLocale german(QLocale::German, QLocale::Germany);
// Read once when the test program loads, while the program under test reads the clock itself; the
// expected days hold as long as both see the same date.
const QDate today = QDate::currentDate();

// "24.12.26\t23:59:59\t01:00:00\t00:00:00\t13,44 €"
QByteArray journalLine(const QDate& day, const char* high, const char* cost) {
    // The end time and the low time are fixed, so all of a line's connect time is high time. The
    // cost is followed by a plain space and the euro sign in UTF-8, and the line ends in CR LF.
    return german.toString(day, QLocale::ShortFormat).toUtf8() + "\t23:59:59\t" + high +
           "\t00:00:00\t" + cost + " \xE2\x82\xAC\r\n";
}

class ReportForScriptsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("journals")));
        setting(QStringLiteral("File"), home.filePath(QStringLiteral("journals/")));
    }

    void setting(const QString& key, const QString& value) const {
        ASSERT_TRUE(SettingsFile(home.filePath(QStringLiteral("config/tarvio/info.ini")))
                        .write(settingsSection, key, value));
    }
    void journal(const QString& name, const QByteArray& lines) const {
        // Opening for writing empties the file, so one call has to bring all the lines of a
        // journal. The file is closed on return, before the program reads it.
        QFile file(home.filePath(QStringLiteral("journals/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    // What a running meter keeps of its open period: 30 minutes today, 2,00 €.
    void meterRunning() const {
        PeriodCheckpoint open;
        open.tickTime = QDateTime(today, QTime(14, 30, 5));
        open.lastRun = QStringLiteral("46381.6");
        // The date is kept as text in the short form of the locale, so it takes the same German
        // locale that run() gives the program.
        open.journalDate = LocaleFormats(german).shortDate(today);
        open.journalMonth = today.month();
        open.journalDay = today.day();
        open.counters.extendedLowSeconds = 1800;
        // 2.0 / 1.68 is about 1.1905; times 1.68 it is the 2,00 € that the texts below carry and
        // the tests expect as unsaved cost.
        open.counters.extendedLowCost = 2.0 / 1.68;
        open.texts = {QStringLiteral("00:00:00"), QStringLiteral("00:30:00"),
                      QStringLiteral("2,00 €")};
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("state/tarvio")));
        // Written as the running meter writes it: into a slot of its file.
        TwoSlotStateFile file(home.filePath(QStringLiteral("state/tarvio/period.checkpoint")));
        // A checkpoint that could not be written would look like no open period at all, so the
        // test stops here.
        ASSERT_TRUE(file.replace(checkpointText(open)));
    }

    ProgramRun run(const QStringList& arguments) const {
        return runProgram(shellEnvironment(home, QStringLiteral("de_DE.UTF-8")),
                          QStringList{"report"} + arguments);
    }
    QJsonObject json(const QStringList& arguments) const {
        const ProgramRun result = run(arguments + QStringList{"--json"});
        // EXPECT and not ASSERT, as this method returns a value. Output that is no JSON gives an
        // empty object, in which the caller finds none of its keys.
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out).object();
    }

    QTemporaryDir home;
};

// Serves the whole report and its "unsaved" part alike, as both hold their periods under "rows".
// Without that key the list is empty.
QStringList periodsOf(const QJsonObject& report) {
    QStringList periods;
    for (const QJsonValue& row : report.value(QStringLiteral("rows")).toArray())
        periods << row.toObject().value(QStringLiteral("period")).toString();
    return periods;
}

QString iso(const QDate& day) {
    return day.toString(Qt::ISODate);
}

TEST_F(ReportForScriptsTest, BeginAndEndTakeDaysTodayAndYesterday) {
    const QDate lastWeek = today.addDays(-7);
    // With 1, 2 and 4 each choice of days has its own sum, so the total of 4.0 further down can
    // only be today alone.
    journal(QStringLiteral("cost.tvc"), journalLine(lastWeek, "01:00:00", "1,00") +
                                            journalLine(today.addDays(-1), "01:00:00", "2,00") +
                                            journalLine(today, "01:00:00", "4,00"));
    const QJsonObject yesterday = json({"--begin", "yesterday", "--end", "yesterday"});
    EXPECT_EQ(yesterday.value(QStringLiteral("report")), QStringLiteral("days"));
    EXPECT_EQ(periodsOf(yesterday), QStringList{iso(today.addDays(-1))});
    EXPECT_EQ(yesterday.value(QStringLiteral("begin")), iso(today.addDays(-1)));

    const QJsonObject fromLastWeek = json({"--begin", iso(lastWeek)});
    // The range spans eight days, but only the three with a journal line get a row.
    EXPECT_EQ(periodsOf(fromLastWeek).size(), 3) << "the end is today where not given";
    EXPECT_EQ(fromLastWeek.value(QStringLiteral("end")), iso(today));
    // Without a begin the range still reaches back to last week's line, and the two later ones are
    // cut off.
    EXPECT_EQ(periodsOf(json({"--end", iso(lastWeek)})), QStringList{iso(lastWeek)});
    EXPECT_EQ(json({"--begin", "today"})
                  .value(QStringLiteral("total"))
                  .toObject()
                  .value(QStringLiteral("cost")),
              4.0);
}

TEST_F(ReportForScriptsTest, TheOpenPeriodIsShownApartAsNotYetSaved) {
    journal(QStringLiteral("cost.tvc"), journalLine(today, "01:00:00", "4,00"));
    meterRunning();
    const QJsonObject report = json({"--cycle"});
    EXPECT_EQ(report.value(QStringLiteral("total")).toObject().value(QStringLiteral("cost")), 4.0)
        << "the rows hold what is written";
    const QJsonObject unsaved = report.value(QStringLiteral("unsaved")).toObject();
    EXPECT_EQ(unsaved.value(QStringLiteral("cost")), 2.0);
    EXPECT_EQ(unsaved.value(QStringLiteral("lowSeconds")), 1800);
    EXPECT_EQ(periodsOf(unsaved), QStringList{iso(today)});
    const QJsonObject cycle = report.value(QStringLiteral("cycleToDate")).toObject();
    // 4,00 written and 2,00 unsaved make 6,00; unsavedCost tells how much of that is not in the
    // journal.
    EXPECT_EQ(cycle.value(QStringLiteral("cost")), 6.0);
    EXPECT_EQ(cycle.value(QStringLiteral("unsavedCost")), 2.0);

    const ProgramRun table = run({"--cycle"});
    EXPECT_TRUE(table.out.contains("Not yet saved")) << table.out.toStdString();
    // The table has a no-break space, C2 A0, before the euro sign, unlike the plain one in the
    // journal.
    EXPECT_TRUE(table.out.contains("(2,00\xC2\xA0\xE2\x82\xAC not yet saved)"))
        << table.out.toStdString();
    const ProgramRun csv = run({"--cycle", "--csv"});
    EXPECT_FALSE(csv.out.contains("1800")) << "CSV rows are the written lines only";
    // The remark goes to standard error, so standard output stays pure CSV. The amount has a point
    // despite the German locale, and the 1800 seconds read 0:30:00.
    EXPECT_EQ(csv.err, QByteArray("tarvio: not yet saved, and not in these rows: 2.00 in "
                                  "0:30:00\n"));

    // Outside the days asked for, it is not shown.
    EXPECT_TRUE(json({"--end", iso(today.addDays(-1))}).value(QStringLiteral("unsaved")).isNull());
}

TEST_F(ReportForScriptsTest, AFifoInThePlaceOfTheCheckpointIsNotWaitedOn) {
    journal(QStringLiteral("cost.tvc"), journalLine(today, "01:00:00", "4,00"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("state/tarvio")));
    const QByteArray fifo =
        home.filePath(QStringLiteral("state/tarvio/period.checkpoint")).toLocal8Bit();
    // mkfifo fails if the name is taken, so this test does not call meterRunning(). No one writes
    // to the FIFO, so a blocking open for reading would not return.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QJsonObject report = json({"--cycle"});
    // Qt's isNull() is false for a key that is missing, so "unsaved" has to be there with the
    // value null.
    EXPECT_TRUE(report.value(QStringLiteral("unsaved")).isNull());
    EXPECT_EQ(report.value(QStringLiteral("total")).toObject().value(QStringLiteral("cost")), 4.0);
}

TEST_F(ReportForScriptsTest, AMonthFromTheBillingDayReadsAcrossTwoArchives) {
    // A cycle from the 15th: 15 November to 14 December 2025.
    setting(QStringLiteral("BillingDay"), QStringLiteral("15"));
    // Each archive has one day inside the cycle and one just outside it: the 14th of November is a
    // day too early, the 15th of December a day too late.
    journal(QStringLiteral("cost1225.tvc"),
            journalLine(QDate(2025, 11, 14), "01:00:00", "1,00") +
                journalLine(QDate(2025, 11, 15), "01:00:00", "2,00"));
    journal(QStringLiteral("cost126.tvc"),
            journalLine(QDate(2025, 12, 14), "01:00:00", "4,00") +
                journalLine(QDate(2025, 12, 15), "01:00:00", "8,00"));
    const QJsonObject month = json({"--month", "2025-11"});
    EXPECT_EQ(periodsOf(month), (QStringList{"2025-11-15", "2025-12-14"}));
    EXPECT_EQ(month.value(QStringLiteral("billingDay")), 15);
    EXPECT_EQ(month.value(QStringLiteral("begin")), QStringLiteral("2025-11-15"));
    EXPECT_EQ(month.value(QStringLiteral("end")), QStringLiteral("2025-12-14"));
    // 14 November still belongs to the cycle begun on 15 October, 15 November and 14 December to
    // the next, and 15 December opens a third. Calendar months would give only two rows.
    EXPECT_EQ(periodsOf(json({})), (QStringList{"2025-10", "2025-11", "2025-12"}))
        << "the months are the bills', named by the month they begin in";
}

TEST_F(ReportForScriptsTest, TheJsonNamesTheCurrency) {
    // No journal is written here: the currency is named even in a report without rows.
    const QJsonObject currency = json({}).value(QStringLiteral("currency")).toObject();
    EXPECT_EQ(currency.value(QStringLiteral("code")), QStringLiteral("EUR"));
    EXPECT_EQ(currency.value(QStringLiteral("symbol")), QStringLiteral("€"));
}

struct AlertCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* budget; // info.ini's Budget, in hundredths
    QStringList arguments;
    int exitCode;
    const char* out; // the start of standard output
};

// googletest finds this by the namespace of AlertCase, and PrintToStringParamName builds the test
// names with it.
void PrintTo(const AlertCase& row, std::ostream* out) {
    *out << row.name;
}

class AlertExit : public ReportForScriptsTest, public testing::WithParamInterface<AlertCase> {};

// Spent today, the first day of the month being billed: 4,00 €, and 2,00 €
// not yet saved.
TEST_P(AlertExit, TellsAScriptWhetherTheBudgetIsOver) {
    setting(QStringLiteral("BillingDay"), QString::number(today.day()));
    journal(QStringLiteral("cost.tvc"), journalLine(today, "01:00:00", "4,00"));
    meterRunning();
    // Without a budget text the setting is not written at all, which differs from a budget of
    // zero.
    if (*GetParam().budget)
        setting(QStringLiteral("Budget"), QString::fromLatin1(GetParam().budget));
    const ProgramRun result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(GetParam().out)) << result.out.toStdString();
    // With --alert, 0 means under budget, 2 over budget and 1 an error, which has to explain
    // itself in one line.
    if (GetParam().exitCode == 1) {
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

// The month to date is 4,00 + 2,00 = 6,00, or 600 hundredths. A budget of 500 is passed only with
// the unsaved part, 600 shows that reaching the budget counts as over, and 700 is enough for 6,00
// but not for a forecast of 28 times 6,00, which is 168,00.
INSTANTIATE_TEST_SUITE_P(
    Budgets, AlertExit,
    testing::Values(
        AlertCase{"Under", "100000", {"--alert"}, 0, "under budget: month to date 6,00"},
        AlertCase{"TheUnsavedMakesItOver", "500", {"--alert"}, 2, "over budget"},
        AlertCase{"JustSpent", "600", {"--alert"}, 2, "over budget"},
        // On the month's first day 6,00 € forecasts 28 times as much.
        AlertCase{"ForecastOver", "700", {"--alert", "--forecast"}, 2, "over budget"},
        AlertCase{"ForecastWithoutTheFlagIsUnder", "700", {"--alert"}, 0, "under budget"},
        AlertCase{"JsonBeside", "100000", {"--alert", "--json"}, 0, "{"},
        AlertCase{"NoBudgetIsAnError", "", {"--alert"}, 1, ""},
        AlertCase{"AWrongCommandLineIsAnErrorToo", "100000", {"--alert", "--bogus"}, 1, ""},
        AlertCase{"AlertWithAMonth", "100000", {"--alert", "--month", "2025-11"}, 1, ""}),
    testing::PrintToStringParamName());

TEST_F(ReportForScriptsTest, WrongDaysAndMixedRangesAreRefused) {
    // A day that is not in the calendar, a word that is not accepted, two kinds of range at once,
    // and --forecast without --alert.
    for (const QStringList& arguments :
         {QStringList{"--begin", "2026-02-30"}, QStringList{"--begin", "tomorrow"},
          QStringList{"--cycle", "--month", "2026-01"},
          QStringList{"--begin", "today", "--year", "2026"}, QStringList{"--forecast"}}) {
        const ProgramRun result = run(arguments);
        // Without --alert a wrong command line keeps code 2; with it the code is 1, since 2 then
        // means over budget.
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

} // namespace
