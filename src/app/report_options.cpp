/*
 * Checks the report's options and turns them into a request for certain days. readReportOptions
 * refuses contradictory combinations and malformed days but stores the day texts as given;
 * resolvedRequest later turns them into dates, once today and the billing day are known. Both use
 * dayOfArgument, so a text that passed the check also resolves.
 */
#include "app/report_options.h"

namespace {

// Any day serves to check the form of a day given.
const QDate anyDay(2000, 1, 1);

} // namespace

QString readReportOptions(const QCommandLineParser& parser, const ReportOptions& options,
                          bool rangeGiven, CommandLine& command) {
    command.cycle = parser.isSet(options.cycle);
    command.alert = parser.isSet(options.alert);
    command.forecast = parser.isSet(options.forecast);
    const bool daysGiven = parser.isSet(options.begin) || parser.isSet(options.end);
    // Begin and end count as one choice together. --month with --end gives 1 + 0 + 1 = 2 and is
    // refused; --begin with --end gives 1 and passes.
    if (int(rangeGiven) + int(command.cycle) + int(daysGiven) > 1)
        return QStringLiteral("Give one of --month, --year, --cycle or --begin and --end.");
    // The parser's value() returns only the last of several values, so without this check an
    // earlier day would be dropped silently.
    if (parser.values(options.begin).size() > 1 || parser.values(options.end).size() > 1)
        return QStringLiteral("Give one --begin and one --end.");
    if (command.alert && (rangeGiven || daysGiven))
        return QStringLiteral("--alert looks at the month being billed now: give no --month, "
                              "--year, --begin or --end with it.");
    if (command.forecast && !command.alert)
        return QStringLiteral("--forecast goes with --alert.");
    for (const QCommandLineOption* option : {&options.begin, &options.end}) {
        const QString text = parser.value(*option);
        if (parser.isSet(*option) && !dayOfArgument(text, anyDay))
            return QStringLiteral("--%1 wants a day as YYYY-MM-DD, today or yesterday, not '%2'.")
                .arg(option->names().front(), text);
    }
    command.begin = parser.value(options.begin);
    command.end = parser.value(options.end);
    if (command.cycle || daysGiven)
        command.report.scope = ReportRequest::Scope::Days;
    return QString();
}

std::optional<QDate> dayOfArgument(const QString& text, const QDate& today) {
    if (text == QLatin1String("today"))
        return today;
    if (text == QLatin1String("yesterday"))
        return today.addDays(-1);
    // The length is checked first, so a longer text such as 2026-12-24T10:00 is refused whatever
    // the parser would make of it. 2026-02-30 has ten characters but is no valid day, and gives
    // nothing either.
    if (text.size() != 10)
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

ReportRequest resolvedRequest(const CommandLine& command, const QDate& today, int billingDay) {
    ReportRequest request = command.report;
    request.billingDay = billingDay;
    // An alert without --cycle still has the scope AllMonths and is turned to the current cycle
    // here. With --cycle the scope was Days until now, so this branch must come before the one for
    // Days.
    const bool cycleWanted =
        command.cycle || (command.alert && request.scope == ReportRequest::Scope::AllMonths);
    if (cycleWanted) {
        const BillingCycle cycle = billingCycleOf(today, billingDay);
        // A cycle is named by the month in which it begins: if it began on 15 February, the
        // request is for month 2, even when today is 10 March.
        request.scope = ReportRequest::Scope::Month;
        request.year = cycle.first.year();
        request.month = cycle.first.month();
    } else if (request.scope == ReportRequest::Scope::Days) {
        // An open end: from the first day there can be, or up to today.
        request.begin = dayOfArgument(command.begin, today).value_or(QDate(1, 1, 1));
        // With only --begin 2026-12-24 given, the end text is empty, dayOfArgument finds no day in
        // it and today is used.
        request.end = dayOfArgument(command.end, today).value_or(today);
    }
    return request;
}

// Looks at the raw list, so it can answer even when parsing fails. The first entry is the program
// itself, hence the command is sought at index 1.
bool asksForAlert(const QStringList& arguments) {
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("report") &&
           arguments.contains(QStringLiteral("--alert"));
}
