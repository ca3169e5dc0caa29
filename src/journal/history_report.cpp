#include "journal/history_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace {

QString monthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

bool coversToday(const ReportRequest& request, const QDate& today) {
    switch (request.scope) {
    case ReportRequest::Scope::AllMonths:
        return true;
    case ReportRequest::Scope::Year:
        return request.year == today.year();
    case ReportRequest::Scope::Month:
        return request.year == today.year() && request.month == today.month();
    }
    return false;
}

QList<ReportRow> reportRows(const QList<JournalRecord>& records, const ReportRequest& request) {
    QList<ReportRow> rows;
    switch (request.scope) {
    case ReportRequest::Scope::AllMonths:
        for (const MonthTotals& month : totalsByMonth(records))
            rows.append({monthKey(month.year, month.month), month.totals});
        break;
    case ReportRequest::Scope::Year:
        for (const MonthTotals& month : monthsOfYear(records, request.year)) {
            if (month.totals.periods > 0)
                rows.append({monthKey(month.year, month.month), month.totals});
        }
        break;
    case ReportRequest::Scope::Month:
        for (const DayTotals& day : daysOfMonth(records, request.year, request.month)) {
            if (day.totals.periods > 0)
                rows.append({day.date.toString(Qt::ISODate), day.totals});
        }
        break;
    }
    return rows;
}

double amountValue(qint64 hundredths) {
    return double(hundredths) / 100;
}

QJsonObject totalsJson(const CostTotals& totals) {
    return QJsonObject{
        {QStringLiteral("cost"), amountValue(totals.costHundredths)},
        {QStringLiteral("connectSeconds"), double(totals.connectSeconds())},
        {QStringLiteral("highSeconds"), double(totals.highSeconds)},
        {QStringLiteral("lowSeconds"), double(totals.lowSeconds)},
        {QStringLiteral("periods"), totals.periods},
    };
}

QString scopeName(ReportRequest::Scope scope) {
    switch (scope) {
    case ReportRequest::Scope::AllMonths:
        return QStringLiteral("months");
    case ReportRequest::Scope::Year:
        return QStringLiteral("year");
    case ReportRequest::Scope::Month:
        return QStringLiteral("month");
    }
    return QString();
}

QString csvField(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString paddedRight(const QString& text, qsizetype width) {
    return text.leftJustified(width);
}

QString paddedLeft(const QString& text, qsizetype width) {
    return text.rightJustified(width);
}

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

} // namespace

Report buildReport(const JournalHistory& history, const ReportRequest& request,
                   const QDate& today) {
    Report report;
    report.request = request;
    report.rows = reportRows(history.records, request);
    for (const ReportRow& row : report.rows)
        report.total.add(row.totals);
    if (coversToday(request, today))
        report.monthToDate = monthToDate(history.records, today);
    report.unreadableLines = history.unreadableLines;
    return report;
}

QString durationText(qint64 seconds) {
    const bool negative = seconds < 0;
    seconds = std::abs(seconds);
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString plainAmount(qint64 hundredths) {
    const bool negative = hundredths < 0;
    const qint64 size = negative ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(size / 100)
        .arg(size % 100, 2, 10, QChar(u'0'));
}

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

QByteArray reportCsv(const Report& report) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("period"))};
    for (const ReportRow& row : report.rows)
        rows.append(totalsFields(row.period, row.totals));
    return csvText(rows);
}

QByteArray reportJson(const Report& report) {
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
    json.insert(QStringLiteral("total"), totalsJson(report.total));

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
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

QString reportText(const Report& report, const QLocale& locale) {
    const auto money = [&](qint64 hundredths) {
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
    addRow(QStringLiteral("Total"), report.total);

    QList<qsizetype> widths(table.front().size(), 0);
    for (const QStringList& row : table) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    QString text;
    for (const QStringList& row : table) {
        QStringList cells{paddedRight(row[0], widths[0])};
        for (qsizetype i = 1; i < row.size(); ++i)
            cells.append(paddedLeft(row[i], widths[i]));
        text += cells.join(QStringLiteral("  ")) + u'\n';
    }
    if (report.monthToDate) {
        const MonthSummary& summary = *report.monthToDate;
        text += QStringLiteral("\n%1 so far (%2 of %3 days): %4, forecast %5\n")
                    .arg(monthKey(summary.year, summary.month))
                    .arg(summary.daysElapsed)
                    .arg(summary.daysInMonth)
                    .arg(money(summary.soFar.costHundredths), money(summary.forecastHundredths));
    }
    if (!report.unreadableLines.isEmpty()) {
        const qsizetype count = report.unreadableLines.size();
        text += count == 1 ? QStringLiteral("\n1 line could not be read:\n")
                           : QStringLiteral("\n%1 lines could not be read:\n").arg(count);
        for (const UnreadableLine& line : report.unreadableLines)
            text += QStringLiteral("  ") + unreadableLineText(line) + u'\n';
    }
    return text;
}

QString unreadableLineText(const UnreadableLine& line) {
    if (line.lineNumber == 0)
        return QStringLiteral("%1: %2").arg(line.fileName, line.reason);
    return QStringLiteral("%1, line %2: %3")
        .arg(line.fileName)
        .arg(line.lineNumber)
        .arg(line.reason);
}

QByteArray daysCsv(const QList<DayTotals>& days) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("date"))};
    for (const DayTotals& day : days)
        rows.append(totalsFields(day.date.toString(Qt::ISODate), day.totals));
    return csvText(rows);
}

QByteArray monthsCsv(const QList<MonthTotals>& months) {
    QList<QStringList> rows{totalsHeader(QStringLiteral("month"))};
    for (const MonthTotals& month : months)
        rows.append(totalsFields(monthKey(month.year, month.month), month.totals));
    return csvText(rows);
}

QByteArray periodsCsv(const QList<JournalRecord>& periods) {
    QList<QStringList> rows{{QStringLiteral("date"), QStringLiteral("end_time"),
                             QStringLiteral("high_time"), QStringLiteral("low_time"),
                             QStringLiteral("cost")}};
    for (const JournalRecord& period : periods) {
        rows.append({period.date.toString(Qt::ISODate), durationText(period.endSeconds),
                     durationText(period.highSeconds), durationText(period.lowSeconds),
                     plainAmount(period.costHundredths)});
    }
    return csvText(rows);
}
