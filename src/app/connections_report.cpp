/*
 * Reads the connection log, builds a report for the requested days and prints it in the chosen
 * format. Data goes to one stream and complaints to the other, so redirected CSV or JSON stays
 * parsable.
 */
#include "app/connections_report.h"

#include "app/report_options.h"
#include "app/report_output.h"
#include "journal/connection_report.h"
#include "settings/budget_settings.h"

#include <QLocale>

int runConnectionsReport(const CommandLine& command, const SettingsFile& settings,
                         const QString& logPath, const QDate& today, std::FILE* out,
                         std::FILE* err) {
    const ConnectionLog log = readConnectionLog(logPath);
    // Checked before anything is built, so a failed read leaves `out` empty.
    if (!log.error.isEmpty()) {
        print(err, QStringLiteral("tarvio: cannot read the connection log %1: %2\n")
                       .arg(logPath, log.error)
                       .toUtf8());
        return 1;
    }
    const ConnectionReport report = buildConnectionReport(
        log, resolvedRequest(command, today, readBudgetSettings(settings).billingDay));
    switch (command.format) {
    case CommandLine::ReportFormat::Table:
        // Only the table is given a locale; the two formats for programs are called without one.
        print(out, connectionReportText(report, QLocale()).toUtf8());
        return 0;
    case CommandLine::ReportFormat::Csv:
        print(out, connectionsCsv(report.connections));
        break;
    case CommandLine::ReportFormat::Json:
        print(out, connectionReportJson(report));
        break;
    }
    for (const ConnectionLogLine& line : report.unreadableLines)
        print(err, (QStringLiteral("tarvio: ") + connectionLogLineText(line) + u'\n').toUtf8());
    // Unreadable lines do not change the exit code.
    return 0;
}
