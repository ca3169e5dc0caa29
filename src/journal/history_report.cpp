/*
 * Builds the history report from journal records and writes it as CSV, JSON or a text table.
 * buildReport picks the rows for the requested scope, sums them and, where the scope covers today,
 * adds the month and cycle so far; the writers then read the finished Report without changing it.
 * Periods not yet saved travel beside the saved ones with a total of their own, and each writer
 * decides whether to show them. The CSV functions share one header, one field order and one
 * quoting step.
 */
#include "journal/history_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace {

// Padding with zeros makes the keys sort as text in date order: year 2024, month 3 gives 2024-03.
QString monthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

bool covers(const ReportRequest& request, const QDate& day) {
    // All months has to be asked first, because reportDays gives no days for that scope.
    return request.scope == ReportRequest::Scope::AllMonths || reportDays(request).contains(day);
}

QList<ReportRow> reportRows(const QList<JournalRecord>& records, const ReportRequest& request) {
    QList<ReportRow> rows;
    switch (request.scope) {
    case ReportRequest::Scope::AllMonths:
    case ReportRequest::Scope::Year:
        for (const MonthTotals& month : totalsByCycle(records, request.billingDay)) {
            // Rows are cycles named by the month they begin in, so comparing that year selects the
            // same days as reportDays does for a year: those of the twelve cycles beginning in it.
            if (request.scope == ReportRequest::Scope::AllMonths || month.year == request.year)
                rows.append({monthKey(month.year, month.month), month.totals});
        }
        break;
    case ReportRequest::Scope::Month:
    case ReportRequest::Scope::Days: {
        const BillingCycle days = reportDays(request);
        // Days without records get no row here, unlike in daysOfCycle.
        for (const DayTotals& day : daysWithRecords(records, days.first, days.last))
            rows.append({day.date.toString(Qt::ISODate), day.totals});
        break;
    }
    }
    return rows;
}

QJsonValue dayValue(const QDate& day) {
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// For output only: 1234 becomes 12.34. Sums are made on the whole hundredths before this, so
// binary fractions do not build up.
double amountValue(qint64 hundredths) {
    return double(hundredths) / 100;
}

// The seconds go out as doubles, which hold whole numbers exactly up to 2^53.
QJsonObject totalsJson(const CostTotals& totals) {
    return QJsonObject{
        {QStringLiteral("cost"), amountValue(totals.costHundredths)},
        {QStringLiteral("connectSeconds"), double(totals.connectSeconds())},
        {QStringLiteral("highSeconds"), double(totals.highSeconds)},
        {QStringLiteral("lowSeconds"), double(totals.lowSeconds)},
        {QStringLiteral("periods"), totals.periods},
    };
}

// These words are the values of the JSON key "report", so changing one changes what readers of the
// format see.
QString scopeName(ReportRequest::Scope scope) {
    switch (scope) {
    case ReportRequest::Scope::AllMonths:
        return QStringLiteral("months");
    case ReportRequest::Scope::Year:
        return QStringLiteral("year");
    case ReportRequest::Scope::Month:
        return QStringLiteral("month");
    case ReportRequest::Scope::Days:
        return QStringLiteral("days");
    }
    return QString();
}

// A field is quoted when it holds a comma, a quote or a line break. Inner quotes are doubled
// before the outer ones are put on, as the other order would double those too: a"b becomes "a""b".
QString csvField(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The order must match totalsHeader, as nothing ties a value to its column but its position.
QStringList totalsFields(const QString& key, const CostTotals& totals) {
    return {key,
            plainAmount(totals.costHundredths),
            durationText(totals.connectSeconds()),
            durationText(totals.highSeconds),
            durationText(totals.lowSeconds),
            QString::number(totals.periods)};
}

QStringList totalsHeader(const QString& key) {
    return {key,
            QStringLiteral("cost"),
            QStringLiteral("connect_time"),
            QStringLiteral("high_time"),
            QStringLiteral("low_time"),
            QStringLiteral("periods")};
}

// Null when the report does not cover today. The keys are there in either case for the budget:
// without one its value is null.
QJsonValue cycleJson(const Report& report) {
    if (!report.cycleToDate)
        return QJsonValue::Null;
    const CycleSummary& summary = *report.cycleToDate;
    QJsonObject cycle{
        {QStringLiteral("begin"), dayValue(summary.cycle.first)},
        {QStringLiteral("end"), dayValue(summary.cycle.last)},
        {QStringLiteral("cost"), amountValue(summary.soFar.costHundredths)},
        {QStringLiteral("connectSeconds"), double(summary.soFar.connectSeconds())},
        {QStringLiteral("unsavedCost"), amountValue(summary.unsavedHundredths)},
        {QStringLiteral("daysElapsed"), summary.daysElapsed},
        {QStringLiteral("daysInCycle"), summary.cycle.days()},
        {QStringLiteral("forecast"), amountValue(summary.forecastHundredths)},
    };
    cycle.insert(QStringLiteral("budget"), report.budgetHundredths
                                               ? QJsonValue(amountValue(*report.budgetHundredths))
                                               : QJsonValue(QJsonValue::Null));
    return cycle;
}

// What the bill's month, the open period and the currency add to the first
// shape: keys only, so that a reader of version 1 reads on as before.
void addBillingJson(const Report& report, QJsonObject& json) {
    json.insert(QStringLiteral("billingDay"), report.request.billingDay);
    // For all months there are no days, and dayValue turns the invalid dates into null.
    const BillingCycle days = reportDays(report.request);
    json.insert(QStringLiteral("begin"), dayValue(days.first));
    json.insert(QStringLiteral("end"), dayValue(days.last));
    // A locale without a currency (C) names none: null rather than an empty text.
    const auto named = [](const QString& text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    };
    json.insert(QStringLiteral("currency"),
                QJsonObject{{QStringLiteral("code"), named(report.currency.isoCode)},
                            {QStringLiteral("symbol"), named(report.currency.symbol)}});
    json.insert(QStringLiteral("cycleToDate"), cycleJson(report));
    // Stays null when no unsaved period falls in the scope, so a reader can tell that from an
    // object with zero cost.
    QJsonValue unsaved = QJsonValue::Null;
    if (!report.unsaved.isEmpty()) {
        QJsonObject object = totalsJson(report.unsavedTotal);
        QJsonArray byDay;
        // The wide range lets every unsaved day through, since buildReport has already narrowed
        // the list to the scope.
        for (const DayTotals& day :
             daysWithRecords(report.unsaved, QDate(1, 1, 1), QDate(9999, 12, 31))) {
            QJsonObject row = totalsJson(day.totals);
            row.insert(QStringLiteral("period"), day.date.toString(Qt::ISODate));
            byDay.append(row);
        }
        object.insert(QStringLiteral("rows"), byDay);
        unsaved = object;
    }
    json.insert(QStringLiteral("unsaved"), unsaved);
}

// Expects a single cycle, since only the outer days are looked at. 1 to 31 March 2024 reads
// 2024-03; 15 March to 14 April reads "2024-03-15 to 2024-04-14".
QString cycleName(const BillingCycle& cycle) {
    if (cycle.first.day() == 1 && cycle.last.day() == cycle.last.daysInMonth())
        return monthKey(cycle.first.year(), cycle.first.month());
    return QStringLiteral("%1 to %2")
        .arg(cycle.first.toString(Qt::ISODate), cycle.last.toString(Qt::ISODate));
}

} // namespace

// The days a request stands for, both ends included. A year runs from the first day of January's
// cycle to the last day of December's: with billing day 15, 2024 means 2024-01-15 to 2025-01-14. A
// request for days passes its own begin and end through unchanged.
BillingCycle reportDays(const ReportRequest& request) {
    switch (request.scope) {
    case ReportRequest::Scope::AllMonths:
        break;
    case ReportRequest::Scope::Year: {
        const BillingCycle first = billingCycleBeginningIn(request.year, 1, request.billingDay);
        const BillingCycle last = billingCycleBeginningIn(request.year, 12, request.billingDay);
        return BillingCycle{first.first, last.last};
    }
    case ReportRequest::Scope::Month:
        return billingCycleBeginningIn(request.year, request.month, request.billingDay);
    case ReportRequest::Scope::Days:
        return BillingCycle{request.begin, request.end};
    }
    return {};
}

// Leaves the budget and the currency alone; the writers read them from the Report, so a caller
// that wants them shown has to set them.
Report buildReport(const JournalHistory& history, const ReportRequest& request, const QDate& today,
                   const JournalHistory& unsaved) {
    Report report;
    report.request = request;
    report.rows = reportRows(history.records, request);
    // The total is the sum of the rows and so leaves out the unsaved periods, which are summed
    // separately below.
    for (const ReportRow& row : report.rows)
        report.total.add(row.totals);
    if (covers(request, today)) {
        // Both summaries take the full history rather than the rows, so a request for a few days
        // still shows the whole month and cycle so far. The calendar month counts saved records
        // alone, while the cycle counts the unsaved ones too, so the two costs can differ even
        // with billing day 1.
        report.monthToDate = monthToDate(history.records, today);
        report.cycleToDate =
            cycleToDate(history.records, unsaved.records, today, request.billingDay);
    }
    // Unreadable lines are passed on whatever the scope.
    report.unreadableLines = history.unreadableLines + unsaved.unreadableLines;
    for (const JournalRecord& record : unsaved.records) {
        if (covers(request, record.date)) {
            report.unsaved.append(record);
            report.unsavedTotal.add(record);
        }
    }
    return report;
}

// Hours are not wrapped at 24: 90000 seconds give 25:00:00, and 3725 give 1:02:05.
QString durationText(qint64 seconds) {
    // The sign is kept apart because whole hours can be zero: -90 seconds become -0:01:30, where a
    // plain division would lose the minus.
    const bool negative = seconds < 0;
    seconds = std::abs(seconds);
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// Always a dot and no grouping, whatever the locale, so programs can read it. The sign is set
// apart as in durationText: -5 hundredths become -0.05.
QString plainAmount(qint64 hundredths) {
    const bool negative = hundredths < 0;
    const qint64 size = negative ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(size / 100)
        .arg(size % 100, 2, 10, QChar(u'0'));
}

// Callers pass raw text, as quoting is done here; quoting a field beforehand would double its
// quotes. The last row ends in CR LF as well.
QByteArray csvText(const QList<QStringList>& rows) {
    QByteArray text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields.append(csvField(field));
        text += fields.join(u',').toUtf8() + "\r\n";
    }
    return text;
}

// Holds the rows alone: neither a total nor the unsaved periods appear.
QByteArray reportCsv(const Report& report) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("period"))};
    for (const ReportRow& row : report.rows)
        rows.append(totalsFields(row.period, row.totals));
    return csvText(rows);
}

QByteArray reportJson(const Report& report) {
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the output.
    QJsonObject json{{QStringLiteral("version"), 1},
                     {QStringLiteral("report"), scopeName(report.request.scope)}};
    if (report.request.scope == ReportRequest::Scope::Month)
        json.insert(QStringLiteral("month"), monthKey(report.request.year, report.request.month));
    if (report.request.scope == ReportRequest::Scope::Year)
        json.insert(QStringLiteral("year"), report.request.year);

    QJsonArray rows;
    for (const ReportRow& row : report.rows) {
        QJsonObject object = totalsJson(row.totals);
        object.insert(QStringLiteral("period"), row.period);
        rows.append(object);
    }
    json.insert(QStringLiteral("rows"), rows);
    // This total excludes the unsaved periods, which have their own key; the Total row of
    // reportText includes them.
    json.insert(QStringLiteral("total"), totalsJson(report.total));

    // Present as null when the scope does not cover today, so the key can be relied on.
    QJsonValue monthSoFar = QJsonValue::Null;
    if (report.monthToDate) {
        const MonthSummary& summary = *report.monthToDate;
        monthSoFar = QJsonObject{
            {QStringLiteral("month"), monthKey(summary.year, summary.month)},
            {QStringLiteral("cost"), amountValue(summary.soFar.costHundredths)},
            {QStringLiteral("daysElapsed"), summary.daysElapsed},
            {QStringLiteral("daysInMonth"), summary.daysInMonth},
            {QStringLiteral("forecast"), amountValue(summary.forecastHundredths)},
        };
    }
    json.insert(QStringLiteral("monthToDate"), monthSoFar);

    QJsonArray unreadable;
    for (const UnreadableLine& line : report.unreadableLines) {
        unreadable.append(QJsonObject{{QStringLiteral("file"), line.fileName},
                                      {QStringLiteral("line"), line.lineNumber},
                                      {QStringLiteral("reason"), line.reason}});
    }
    json.insert(QStringLiteral("unreadableLines"), unreadable);
    addBillingJson(report, json);
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

QString reportText(const Report& report, const QLocale& locale) {
    const auto money = [&](qint64 hundredths) {
        // Two decimals are asked for explicitly, to show the hundredths in any locale.
        return locale.toCurrencyString(amountValue(hundredths), QString(), 2);
    };
    QList<QStringList> table{{QStringLiteral("Period"), QStringLiteral("Cost"),
                              QStringLiteral("Connect time"), QStringLiteral("High cost"),
                              QStringLiteral("Low cost"), QStringLiteral("Periods")}};
    const auto addRow = [&](const QString& period, const CostTotals& totals) {
        table.append({period, money(totals.costHundredths), durationText(totals.connectSeconds()),
                      durationText(totals.highSeconds), durationText(totals.lowSeconds),
                      locale.toString(totals.periods)});
    };
    for (const ReportRow& row : report.rows)
        addRow(row.period, row.totals);
    // Works on a copy: the printed total takes in the unsaved row above it, while report.total
    // stays the sum of the saved rows. With 1000 saved and 200 unsaved hundredths, the last row
    // shows 12.00.
    CostTotals total = report.total;
    if (!report.unsaved.isEmpty()) {
        addRow(QStringLiteral("Not yet saved"), report.unsavedTotal);
        total.add(report.unsavedTotal);
    }
    addRow(QStringLiteral("Total"), total);

    // One flag for each of the six columns: the period is set left, the figures right.
    QString text = tableText(table, {false, true, true, true, true, true});
    if (report.cycleToDate) {
        const CycleSummary& summary = *report.cycleToDate;
        text += QStringLiteral("\n%1 so far (%2 of %3 days): %4, forecast %5")
                    .arg(cycleName(summary.cycle))
                    .arg(summary.daysElapsed)
                    .arg(summary.cycle.days())
                    .arg(money(summary.soFar.costHundredths), money(summary.forecastHundredths));
        // The unsaved amount is already part of the cost printed before it.
        if (summary.unsavedHundredths != 0)
            text += QStringLiteral(" (%1 not yet saved)").arg(money(summary.unsavedHundredths));
        if (report.budgetHundredths)
            text += QStringLiteral("; budget %1").arg(money(*report.budgetHundredths));
        text += u'\n';
    }
    QStringList unreadable;
    for (const UnreadableLine& line : report.unreadableLines)
        unreadable.append(unreadableLineText(line));
    return text + unreadableLinesText(unreadable);
}

QString unreadableLineText(const UnreadableLine& line) {
    // Line number 0 stands for a message about the file as a whole, so no line is named.
    if (line.lineNumber == 0)
        return QStringLiteral("%1: %2").arg(line.fileName, line.reason);
    return QStringLiteral("%1, line %2: %3")
        .arg(line.fileName)
        .arg(line.lineNumber)
        .arg(line.reason);
}

// The table needs at least one row, and no row may be longer than the first, which sets the number
// of columns. A column without an alignment flag is set left.
QString tableText(const QList<QStringList>& table, const QList<bool>& rightAligned) {
    QList<qsizetype> widths(table.front().size(), 0);
    // Widths have to be known for the whole table before the first row can be padded.
    for (const QStringList& row : table)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    QString text;
    for (const QStringList& row : table) {
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(rightAligned.value(i) ? row[i].rightJustified(widths[i])
                                               : row[i].leftJustified(widths[i]));
        QString line = cells.join(QStringLiteral("  "));
        // Padding of a last column set left would otherwise leave spaces at the end of the line.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

// Begins with an empty line to stand apart from the text it is appended to; with nothing to list
// it adds nothing at all.
QString unreadableLinesText(const QStringList& lineTexts) {
    if (lineTexts.isEmpty())
        return QString();
    QString text = lineTexts.size() == 1
                       ? QStringLiteral("\n1 line could not be read:\n")
                       : QStringLiteral("\n%1 lines could not be read:\n").arg(lineTexts.size());
    for (const QString& line : lineTexts)
        text += QStringLiteral("  ") + line + u'\n';
    return text;
}

// Writes the days as given, so zero rows from daysOfCycle appear while daysWithRecords leaves
// gaps.
QByteArray daysCsv(const QList<DayTotals>& days) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("date"))};
    for (const DayTotals& day : days)
        rows.append(totalsFields(day.date.toString(Qt::ISODate), day.totals));
    return csvText(rows);
}

QByteArray monthsCsv(const QList<MonthTotals>& months) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("month"))};
    // A month's key names the month a cycle begins in when the list comes from the cycle
    // functions; the CSV does not tell the two kinds apart.
    for (const MonthTotals& month : months)
        rows.append(totalsFields(monthKey(month.year, month.month), month.totals));
    return csvText(rows);
}

// One row for each record, without summing. The columns differ from totalsHeader, with the cost
// last, so header and rows are kept together here.
QByteArray periodsCsv(const QList<JournalRecord>& periods) {
    QList<QStringList> rows{{QStringLiteral("date"), QStringLiteral("end_time"),
                             QStringLiteral("high_time"), QStringLiteral("low_time"),
                             QStringLiteral("cost")}};
    for (const JournalRecord& period : periods) {
        // The end time is written like a duration, without a leading zero for the hour: 34200
        // seconds give 9:30:00.
        rows.append({period.date.toString(Qt::ISODate), durationText(period.endSeconds),
                     durationText(period.highSeconds), durationText(period.lowSeconds),
                     plainAmount(period.costHundredths)});
    }
    return csvText(rows);
}
