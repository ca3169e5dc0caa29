#pragma once

#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <optional>

// The report's options for scripts, beside --month, --year and the formats:
// the bill's month that holds today (--cycle), any run of days (--begin,
// --end) and the budget check (--alert, --forecast).
struct ReportOptions {
    QCommandLineOption cycle{QStringLiteral("cycle")};
    QCommandLineOption begin{QStringLiteral("begin"), QString(), QStringLiteral("DATE")};
    QCommandLineOption end{QStringLiteral("end"), QString(), QStringLiteral("DATE")};
    QCommandLineOption alert{QStringLiteral("alert")};
    QCommandLineOption forecast{QStringLiteral("forecast")};

    QList<QCommandLineOption> all() const { return {cycle, begin, end, alert, forecast}; }
};

// Takes the options into the command; the error to refuse it with, or an
// empty text. `rangeGiven`: --month or --year is given too.
QString readReportOptions(const QCommandLineParser& parser, const ReportOptions& options,
                          bool rangeGiven, CommandLine& command);

// A day as the command line gives it: "2026-12-24", "today" or "yesterday".
std::optional<QDate> dayOfArgument(const QString& text, const QDate& today);

// The request with the days the command line names, today and the billing
// day put in. --alert looks at the current cycle.
ReportRequest resolvedRequest(const CommandLine& command, const QDate& today, int billingDay);

// Whether an argument list asks for --alert, whose exit codes a script reads:
// there 2 means over budget, so every error, a wrong command line too, is 1.
bool asksForAlert(const QStringList& arguments);
