/*
 * Selects the connections of a requested span, adds them up and writes them as CSV, JSON or a text
 * table. buildConnectionReport does the filtering, sorting and summing once, and the JSON and text
 * writers only format its result. connectionsWithin and connectionsCsv work on plain lists instead
 * and make no totals. Money is summed in whole hundredths and turned into a fraction only for
 * output, so the totals agree with the rows.
 */
#include "journal/connection_report.h"

#include "platform/locale_formats.h"
#include "settings/billing_cycle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// An invalid cycle means no limit. The start date alone decides, so a connection from 23:50 on a
// cycle's last day to 00:20 belongs wholly to that cycle and is never split or counted twice.
bool within(const ConnectionRecord& connection, const BillingCycle& days) {
    return !days.isValid() || days.contains(connection.start.date());
}

// The same days as the journals' report: a month is the bill's.
bool inScope(const ConnectionRecord& connection, const ReportRequest& request) {
    return within(connection, reportDays(request));
}

// A time read from the log carries its UTC offset, and ISODate writes it out again.
QString isoTime(const QDateTime& time) {
    return time.toString(Qt::ISODate);
}

double amountValue(qint64 hundredths) {
    return double(hundredths) / 100;
}

} // namespace

// Rounding is needed because a decimal cost is rarely exact in binary: 0.29 * 100 comes out just
// below 29, and plain truncation would make it 28.
qint64 costHundredthsOf(const ConnectionRecord& connection) {
    return std::llround(connection.cost * 100);
}

// Unreadable lines are passed on whatever span is requested, since a line that cannot be parsed
// has no start to place it by. log.error is not carried over.
ConnectionReport buildConnectionReport(const ConnectionLog& log, const ReportRequest& request) {
    ConnectionReport report;
    report.request = request;
    report.unreadableLines = log.unreadableLines;
    for (const ConnectionRecord& connection : log.connections) {
        if (!inScope(connection, request))
            continue;
        report.connections.append(connection);
        report.highSeconds += connection.highSeconds;
        report.lowSeconds += connection.lowSeconds;
        // Each cost is rounded before it is added, so the total is the sum of the amounts shown:
        // 0.014 twice gives 1 + 1 = 2 hundredths, where rounding the sum would give 3.
        report.costHundredths += costHundredthsOf(connection);
    }
    // Starts are compared as instants, which keeps the order right when the UTC offset changes.
    // Connections with the same start stay in the order of the file.
    std::stable_sort(
        report.connections.begin(), report.connections.end(),
        [](const ConnectionRecord& a, const ConnectionRecord& b) { return a.start < b.start; });
    return report;
}

// The order of the input is kept; nothing is sorted here.
QList<ConnectionRecord> connectionsWithin(const QList<ConnectionRecord>& connections,
                                          const BillingCycle& days) {
    QList<ConnectionRecord> found;
    for (const ConnectionRecord& connection : connections)
        if (within(connection, days))
            found.append(connection);
    return found;
}

// The cells of each row have to follow the order of the header. The connect time is the sum of the
// counted high and low seconds, not the end minus the start. An empty list still gives the header
// row.
QByteArray connectionsCsv(const QList<ConnectionRecord>& connections) {
    QList<QStringList> rows{{QStringLiteral("start"), QStringLiteral("end"),
                             QStringLiteral("connect_time"), QStringLiteral("high_time"),
                             QStringLiteral("low_time"), QStringLiteral("cost"),
                             QStringLiteral("mode")}};
    for (const ConnectionRecord& connection : connections)
        rows.append({isoTime(connection.start), isoTime(connection.end),
                     durationText(connection.connectSeconds()),
                     durationText(connection.highSeconds), durationText(connection.lowSeconds),
                     plainAmount(costHundredthsOf(connection)), connectionModeName(connection)});
    return csvText(rows);
}

QByteArray connectionReportJson(const ConnectionReport& report) {
    QJsonObject json{{QStringLiteral("version"), 1},
                     {QStringLiteral("report"), QStringLiteral("connections")}};
    // The month is padded to two digits, so March 2026 becomes "2026-03". A report of any other
    // scope has no "month" key, and "year" likewise appears only for a year's report.
    if (report.request.scope == ReportRequest::Scope::Month)
        json.insert(QStringLiteral("month"), QStringLiteral("%1-%2")
                                                 .arg(report.request.year, 4, 10, QChar(u'0'))
                                                 .arg(report.request.month, 2, 10, QChar(u'0')));
    if (report.request.scope == ReportRequest::Scope::Year)
        json.insert(QStringLiteral("year"), report.request.year);
    QJsonArray rows;
    // Durations are plain seconds and costs are numbers here, unlike the formatted text of the CSV
    // and the table.
    for (const ConnectionRecord& connection : report.connections)
        rows.append(QJsonObject{
            {QStringLiteral("start"), isoTime(connection.start)},
            {QStringLiteral("end"), isoTime(connection.end)},
            {QStringLiteral("connectSeconds"), connection.connectSeconds()},
            {QStringLiteral("highSeconds"), connection.highSeconds},
            {QStringLiteral("lowSeconds"), connection.lowSeconds},
            {QStringLiteral("cost"), amountValue(costHundredthsOf(connection))},
            {QStringLiteral("mode"), connectionModeName(connection)},
        });
    json.insert(QStringLiteral("rows"), rows);
    json.insert(
        QStringLiteral("total"),
        QJsonObject{{QStringLiteral("connections"), report.connections.size()},
                    {QStringLiteral("connectSeconds"), report.highSeconds + report.lowSeconds},
                    {QStringLiteral("highSeconds"), report.highSeconds},
                    {QStringLiteral("lowSeconds"), report.lowSeconds},
                    {QStringLiteral("cost"), amountValue(report.costHundredths)}});
    QJsonArray unreadable;
    for (const ConnectionLogLine& line : report.unreadableLines)
        unreadable.append(QJsonObject{{QStringLiteral("file"), connectionLogName},
                                      {QStringLiteral("line"), line.number},
                                      {QStringLiteral("reason"), line.reason}});
    json.insert(QStringLiteral("unreadableLines"), unreadable);
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

QString connectionReportText(const ConnectionReport& report, const QLocale& locale) {
    // Two decimals are asked for explicitly, as a locale's own currency may use another number of
    // them.
    const auto money = [&](qint64 hundredths) {
        return locale.toCurrencyString(amountValue(hundredths), QString(), 2);
    };
    // The time of day as the journal writes its end times, without a time zone.
    const LocaleFormats endTime(locale);
    QList<QStringList> table{{QStringLiteral("Start"), QStringLiteral("End"),
                              QStringLiteral("Connect time"), QStringLiteral("High cost"),
                              QStringLiteral("Low cost"), QStringLiteral("Cost"),
                              QStringLiteral("Mode")}};
    // The end is shown as a time of day only, passed on as seconds since midnight: 08:00:05
    // becomes 28805. The date stands in the start column alone, even when the connection ran past
    // midnight.
    for (const ConnectionRecord& connection : report.connections)
        table.append({locale.toString(connection.start, QLocale::ShortFormat),
                      endTime.longTime(QTime(0, 0).secsTo(connection.end.time())),
                      durationText(connection.connectSeconds()),
                      durationText(connection.highSeconds), durationText(connection.lowSeconds),
                      money(costHundredthsOf(connection)), connectionModeName(connection)});
    // The count of connections takes the place of the end time, and the empty last cell stands
    // under the mode, so this row has seven cells like the others.
    table.append({QStringLiteral("Total"),
                  report.connections.size() == 1
                      ? QStringLiteral("1 connection")
                      : QStringLiteral("%1 connections").arg(report.connections.size()),
                  durationText(report.highSeconds + report.lowSeconds),
                  durationText(report.highSeconds), durationText(report.lowSeconds),
                  money(report.costHundredths), QString()});
    QStringList unreadable;
    for (const ConnectionLogLine& line : report.unreadableLines)
        unreadable.append(connectionLogLineText(line));
    // One flag for each of the seven columns, true for the durations and the cost. A new column
    // needs a heading, a cell in both kinds of row and a flag here.
    return tableText(table, {false, false, true, true, true, true, false}) +
           unreadableLinesText(unreadable);
}

QString connectionLogLineText(const ConnectionLogLine& line) {
    return QStringLiteral("%1, line %2: %3")
        .arg(connectionLogName)
        .arg(line.number)
        .arg(line.reason);
}
