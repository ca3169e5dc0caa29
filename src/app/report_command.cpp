/*
 * Runs the report command from settings to exit code. It reads the budget and the journals, builds
 * the report for the requested days together with the meter's unsaved periods, and prints it as a
 * table, CSV or JSON. With --alert the budget check also decides the exit code, and in table
 * format its single line takes the place of the table. The steps that can fail come before
 * anything is printed on out, so a refused report leaves that stream empty.
 */
#include "app/report_command.h"

#include "app/report_options.h"
#include "app/report_output.h"
#include "journal/history_report.h"
#include "journal/journal_history.h"
#include "journal/unsaved_period.h"
#include "settings/budget_settings.h"

#include <QFileInfo>
#include <QLocale>

namespace {

ReportCurrency localCurrency(const QLocale& locale) {
    return ReportCurrency{locale.currencySymbol(QLocale::CurrencyIsoCode),
                          locale.currencySymbol(QLocale::CurrencySymbol)};
}

// Beside machine-readable rows, which hold only what is written: what the
// meter's open period adds.
void tellUnsaved(const Report& report, std::FILE* err) {
    if (report.unsaved.isEmpty())
        return;
    print(err, QStringLiteral("tarvio: not yet saved, and not in these rows: %1 in %2\n")
                   .arg(plainAmount(report.unsavedTotal.costHundredths),
                        durationText(report.unsavedTotal.connectSeconds()))
                   .toUtf8());
}

// The budget check's one line and its exit code.
int alertResult(const CommandLine& command, const Report& report, std::FILE* out) {
    // Both optionals are read without a check: runReport has already turned away an alert with no
    // budget.
    const CycleSummary& cycle = *report.cycleToDate; // the cycle holds today
    // Reaching the budget counts as over, while a forecast must exceed it and counts only with
    // --forecast. With a budget of 5000 hundredths, 5000 spent is over; 4000 spent with a forecast
    // of 5000 is under, and with a forecast of 5001 it is over.
    const qint64 budget = *report.budgetHundredths;
    const bool over = cycle.soFar.costHundredths >= budget ||
                      (command.forecast && cycle.forecastHundredths > budget);
    if (command.format == CommandLine::ReportFormat::Table) {
        const QLocale locale;
        const auto money = [&](qint64 hundredths) {
            return locale.toCurrencyString(double(hundredths) / 100, QString(), 2);
        };
        print(out, QStringLiteral("%1: month to date %2 of %3; forecast %4\n")
                       .arg(over ? QStringLiteral("over budget") : QStringLiteral("under budget"),
                            money(cycle.soFar.costHundredths), money(budget),
                            money(cycle.forecastHundredths))
                       .toUtf8());
    }
    return over ? overBudgetExitCode : underBudgetExitCode;
}

} // namespace

// A missing file passes, since it simply means there is no checkpoint; a directory is refused like
// a device. QFileInfo follows links, so a link is judged by what it points to.
bool checkpointReadable(const QString& path) {
    const QFileInfo file(path);
    return !file.exists() || file.isFile();
}

int runReport(const CommandLine& command, const SettingsFile& settings, const DosPaths& paths,
              StateFile& checkpoint, const QDate& today, std::FILE* out, std::FILE* err) {
    const QString dataDirectory = readSetting(settingsSection, QStringLiteral("File"),
                                              QStringLiteral("c:\\data\\"), settings);
    const BudgetSettings budget = readBudgetSettings(settings);
    // Checked before the journals are read, because alertResult depends on a budget being there. A
    // plain report goes on without one.
    if (command.alert && !budget.budgetHundredths) {
        print(err, QByteArrayLiteral("tarvio: no monthly budget is set (Budget in info.ini)\n"));
        return alertErrorExitCode;
    }
    const JournalLocation location = journalLocationOf(dataDirectory, paths);
    // The meter makes the drive folder at its first start: before it, a drive
    // has no link and there is no journal yet, which is no fault.
    const bool neverStarted =
        location.directory.isEmpty() && !QFileInfo::exists(paths.driveFolder());
    const JournalHistory history =
        neverStarted ? JournalHistory{} : readJournalHistory(location, QLocale(), today);
    if (!history.isReadable()) {
        print(err, (QStringLiteral("tarvio: ") +
                    asOneLine(QStringLiteral("cannot read the cost journals in %1: %2")
                                  .arg(dataDirectory, history.error)) +
                    u'\n')
                       .toUtf8());
        return 1;
    }
    const ReportRequest request = resolvedRequest(command, today, budget.billingDay);
    Report report =
        buildReport(history, request, today, readUnsavedPeriods(checkpoint, QLocale(), today));
    report.budgetHundredths = budget.budgetHundredths;
    report.currency = localCurrency(QLocale());
    // For CSV and JSON, alertResult prints nothing and only supplies the exit code, so the rows on
    // out stay machine-readable. Without --alert the code is 0.
    const int done = command.alert ? alertResult(command, report, out) : 0;
    switch (command.format) {
    case CommandLine::ReportFormat::Table:
        if (!command.alert)
            print(out, reportText(report, QLocale()).toUtf8());
        return done;
    case CommandLine::ReportFormat::Csv:
        print(out, reportCsv(report));
        tellUnsaved(report, err);
        break;
    case CommandLine::ReportFormat::Json:
        print(out, reportJson(report));
        break;
    }
    // The table lists them itself; beside machine-readable output they go to
    // the error stream, so that no line is left out without a word.
    for (const UnreadableLine& line : report.unreadableLines)
        print(err,
              (QStringLiteral("tarvio: ") + asOneLine(unreadableLineText(line)) + u'\n').toUtf8());
    return done;
}
