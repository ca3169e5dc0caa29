/*
 * Turns the program's arguments into one CommandLine that says what to run, or why nothing will.
 * parseCommandLine looks at the first word: "report" sends the whole list to parseReport, and
 * anything else meets a small parser that knows help and version. Both build a new
 * QCommandLineParser on each call and hand their failures to refused, so an error text has been
 * through asOneLine before the caller sees it. The month and year readers fill in the request they
 * are given and tell by their result whether it may be used.
 */
#include "app/command_line.h"

#include "app/report_options.h"

#include <QCommandLineParser>
#include <QDate>
#include <QRegularExpression>

namespace {

const QString reportCommand = QStringLiteral("report");

// Starts from a fresh CommandLine, so whatever parseReport had already set, such as the scope or
// alert, is dropped with the refusal. parseCommandLine puts alert back for that reason.
CommandLine refused(const QString& error) {
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.error = asOneLine(error);
    return command;
}

// The option as the user typed it, dashes and all, without a value given
// with "=".
QString optionAsTyped(const QString& name, const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        // Words after a bare "--" are positional to the parser, so an equal word there is not the
        // option it complained about.
        if (argument == QLatin1String("--"))
            break;
        // "--bogus=3" is cut to "--bogus"; two dashes are counted, the rest equals the name
        // "bogus", and "--bogus" is returned.
        const QString typed = argument.section(u'=', 0, 0);
        qsizetype dashes = 0;
        while (dashes < typed.size() && typed.at(dashes) == u'-')
            ++dashes;
        if (dashes > 0 && typed.mid(dashes) == name)
            return typed;
    }
    // Reached when no argument equals the name in full, so the message still shows something that
    // looks like an option.
    return QStringLiteral("--") + name;
}

// The parser names an unknown option without its dashes ("Unknown option
// 'bogus'."), which is not what the user typed.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments) {
    QStringList unknown = parser.unknownOptionNames();
    // Parsing also fails with every name known, as when --month comes last without its value; the
    // parser's own text covers those cases.
    if (unknown.isEmpty())
        return parser.errorText();
    for (QString& name : unknown)
        name = u'\'' + optionAsTyped(name, arguments) + u'\'';
    if (unknown.size() == 1)
        return QStringLiteral("Unknown option %1.").arg(unknown.first());
    return QStringLiteral("Unknown options: %1.").arg(unknown.join(QStringLiteral(", ")));
}

// Anchored at the very end: "$" alone would let a line break follow.
bool readMonth(const QString& text, ReportRequest& request) {
    // Exactly four and two digits are let through, so the toInt calls below can neither fail nor
    // overflow.
    static const QRegularExpression form(QStringLiteral("\\A([0-9]{4})-([0-9]{2})\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    // The request is written before the range check: "2026-13" leaves month 13 in it and returns
    // false. The caller must then discard the request, as parseReport does by refusing.
    request.year = match.captured(1).toInt();
    request.month = match.captured(2).toInt();
    return request.month >= 1 && request.month <= 12 && request.year >= 1;
}

// Works as readMonth does, but leaves request.month alone. "0000" has the right form and is still
// turned down, because the calendar QDate uses has no year 0.
bool readYear(const QString& text, ReportRequest& request) {
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{4}\\z"));
    if (!form.match(text).hasMatch())
        return false;
    request.year = text.toInt();
    return request.year >= 1;
}

// `report --connections`: the connection log, with the same scopes and formats.
QCommandLineOption addConnectionsOption(QCommandLineParser& parser) {
    const QCommandLineOption connections(QStringLiteral("connections"));
    parser.addOption(connections);
    return connections;
}

// The order of the checks decides which answer wins. A parse error comes before help, so "report
// --help --bogus" is refused, while help comes before the checks on content, so "report --help
// --month x" shows the help.
CommandLine parseReport(const QStringList& arguments) {
    QCommandLineParser parser;
    // In Qt's default mode "-month" would be taken as five one-letter options; here it means the
    // same as "--month".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The third argument is what makes an option take a value; csv and json have none and are
    // plain switches.
    const QCommandLineOption month(QStringLiteral("month"), QString(), QStringLiteral("YYYY-MM"));
    const QCommandLineOption year(QStringLiteral("year"), QString(), QStringLiteral("YYYY"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({month, year, csv, json, help});
    // Must live until readReportOptions below, which looks up in the parser the same options that
    // are added here.
    const ReportOptions forScripts;
    parser.addOptions(forScripts.all());
    const QCommandLineOption connections = addConnectionsOption(parser);
    // Qt uses this for its generated help only; it enforces nothing, hence the count of positional
    // arguments further down.
    parser.addPositionalArgument(reportCommand, QString());
    // parse() leaves the error to us, where process() would print it and end the program itself.
    if (!parser.parse(arguments))
        return refused(parseError(parser, arguments));
    if (parser.isSet(help)) {
        CommandLine command;
        command.action = CommandLine::Action::ShowHelp;
        return command;
    }
    // The word "report" is itself the first positional argument, so one is normal and the second,
    // at index 1, is the one to name.
    if (parser.positionalArguments().size() > 1)
        return refused(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().at(1)));

    CommandLine command;
    command.action = CommandLine::Action::Report;
    if (parser.isSet(month) && parser.isSet(year))
        return refused(QStringLiteral("Give --month or --year, not both."));
    if (parser.isSet(csv) && parser.isSet(json))
        return refused(QStringLiteral("Give --csv or --json, not both."));
    // value() gives only the last of several, so "--month 2026-01 --month 2026-02" would quietly
    // report February without this check.
    if (parser.values(month).size() > 1 || parser.values(year).size() > 1)
        return refused(QStringLiteral("Give one --month or one --year."));
    if (parser.isSet(month)) {
        command.report.scope = ReportRequest::Scope::Month;
        if (!readMonth(parser.value(month), command.report))
            return refused(QStringLiteral("--month wants a month as YYYY-MM, not '%1'.")
                               .arg(parser.value(month)));
    } else if (parser.isSet(year)) {
        command.report.scope = ReportRequest::Scope::Year;
        if (!readYear(parser.value(year), command.report))
            return refused(
                QStringLiteral("--year wants a year as YYYY, not '%1'.").arg(parser.value(year)));
    }
    // An empty text means there is nothing to refuse. The flag tells whether a month or year was
    // given, since the command alone is not asked for that.
    const QString refusal =
        readReportOptions(parser, forScripts, parser.isSet(month) || parser.isSet(year), command);
    if (!refusal.isEmpty())
        return refused(refusal);
    command.connections = parser.isSet(connections);
    // Both at once was refused above, so the order of these tests does not matter; with neither,
    // the format stays Table.
    if (parser.isSet(csv))
        command.format = CommandLine::ReportFormat::Csv;
    else if (parser.isSet(json))
        command.format = CommandLine::ReportFormat::Json;
    return command;
}

} // namespace

// Replaces characters one by one, so the result can be longer than the reserved size. A backslash
// already in the text is kept as it is, which makes the result fit for reading but not for turning
// back.
QString asOneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category kind = c.category();
        if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\r')
            line += QStringLiteral("\\r");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (kind == QChar::Other_Control || kind == QChar::Separator_Line ||
                 kind == QChar::Separator_Paragraph)
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            line += c;
    }
    return line;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    // Only the first word selects the report; "tarvio --help report" goes to the parser below and
    // shows the help.
    if (arguments.size() > 1 && arguments.at(1) == reportCommand) {
        CommandLine command = parseReport(arguments);
        // A refused report has lost its alert flag, so the raw arguments are asked again.
        // runCommand needs it to end with 1 for a wrong alert command, since 2 would read as over
        // budget.
        command.alert = command.alert || asksForAlert(arguments);
        return command;
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    if (!parser.parse(arguments))
        return refused(parseError(parser, arguments));
    // With no arguments nothing below applies and the default action, RunMeter, stands. Help wins
    // over version, and either wins over a stray word.
    CommandLine command;
    if (parser.isSet(help))
        command.action = CommandLine::Action::ShowHelp;
    else if (parser.isSet(version))
        command.action = CommandLine::Action::ShowVersion;
    else if (!parser.positionalArguments().isEmpty())
        return refused(
            QStringLiteral("Unknown command '%1'.").arg(parser.positionalArguments().front()));
    return command;
}

// Written by hand and not drawn from the parsers, so an option added to them must be added here
// too. It ends with a line break because the caller prints it with fputs, which adds none.
QString helpText() {
    return QStringLiteral(
        "Usage: tarvio [--help | --version]\n"
        "       tarvio report [--month YYYY-MM | --year YYYY] [--csv | --json]\n"
        "       tarvio report [--cycle | --begin DATE] [--end DATE] [--csv | --json]\n"
        "       tarvio report --alert [--forecast] [--csv | --json]\n"
        "       tarvio report --connections [--month YYYY-MM | --year YYYY] [--csv | --json]\n"
        "\n"
        "Meters the connect time and the cost of a dial-up online-service connection.\n"
        "Without a command, starts the meter; it needs an X11 display.\n"
        "\n"
        "Commands:\n"
        "  report            Print the costs of the cost journals in the data directory\n"
        "                    (the File setting of info.ini): every month, or the days of\n"
        "                    one month, or the months of one year. Needs no display and\n"
        "                    runs while the meter runs.\n"
        "\n"
        "Options:\n"
        "  -h, --help        Show this help and end.\n"
        "  -v, --version     Show the version and end.\n"
        "  --month YYYY-MM   report: the days of that month (from its billing day, the\n"
        "                    BillingDay setting, to the day before the next).\n"
        "  --year YYYY       report: the months of that year.\n"
        "  --cycle           report: the days of the month being billed now.\n"
        "  --begin DATE      report: the days from DATE (YYYY-MM-DD, today, yesterday).\n"
        "  --end DATE        report: the days up to DATE; today where not given.\n"
        "  --alert           report: the month being billed now against the budget:\n"
        "                    exit 0 under it, 2 when it is spent, 1 on any error.\n"
        "  --forecast        report --alert: exit 2 when the forecast is above it.\n"
        "  --csv             report: comma-separated values with a header line.\n"
        "  --json            report: JSON (its shape is described in the README).\n"
        "  --connections     report: one line per connection from the connection log,\n"
        "                    all of them, or those begun in that month or year.\n"
        "\n"
        "Exit codes: 0 done, 1 the data directory (or the connection log) cannot be read,\n"
        "2 a wrong command line (with --alert: 0 under budget, 2 over, 1 any error).\n");
}

QString versionText() {
    // QStringLiteral works on literals only, so TARVIO_VERSION has to expand to a quoted string.
    return QStringLiteral("tarvio %1\n").arg(QStringLiteral(TARVIO_VERSION));
}
