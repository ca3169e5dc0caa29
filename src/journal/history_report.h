#pragma once

#include "journal/cost_totals.h"
#include "journal/cycle_totals.h"
#include "journal/journal_history.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// What `tarvio report` prints: the totals of all months, of the days of one
// month or of the months of one year, or of the days from one day to another.
// A month is the bill's: it begins on the billing day.
struct ReportRequest {
    enum class Scope { AllMonths, Month, Year, Days };
    Scope scope = Scope::AllMonths;
    int year = 0;
    int month = 0; // for Scope::Month: the month the cycle begins in
    QDate begin;   // for Scope::Days, both included
    QDate end;
    int billingDay = 1;
};

// The local currency of the journals' amounts, as the locale names it.
struct ReportCurrency {
    QString isoCode; // "EUR"
    QString symbol;  // "€"
};

struct ReportRow {
    QString period; // "2026-12", or a day as "2026-12-24"
    CostTotals totals;
};

struct Report {
    ReportRequest request;
    QList<ReportRow> rows; // only months or days that have periods, oldest first
    CostTotals total;
    // The current month so far and its forecast, where the report covers it.
    std::optional<MonthSummary> monthToDate;
    QList<UnreadableLine> unreadableLines;
    // The periods a running meter has counted and not yet written, within
    // the report's days; not in `rows` nor `total`.
    QList<JournalRecord> unsaved;
    CostTotals unsavedTotal;
    // The bill's month that holds today, the unsaved periods included, where
    // the report covers today.
    std::optional<CycleSummary> cycleToDate;
    std::optional<qint64> budgetHundredths;
    ReportCurrency currency;
};

// `unsaved`: what the meter's checkpoint holds (readUnsavedPeriods).
Report buildReport(const JournalHistory& history, const ReportRequest& request, const QDate& today,
                   const JournalHistory& unsaved = {});
// The first and last day a request covers; invalid for all months.
BillingCycle reportDays(const ReportRequest& request);

// A count of seconds as hours, minutes and seconds, the hours going on past a
// day: "0:05:00", "27:15:05".
QString durationText(qint64 seconds);
// Hundredths as plain decimal text with a dot: "1234.50", "-0.05".
QString plainAmount(qint64 hundredths);

// Comma-separated text (RFC 4180): a field with a comma, a quote or a line
// break is quoted, lines end in CR LF.
QByteArray csvText(const QList<QStringList>& rows);
// Rows as columns padded to their widest cell, two spaces apart, without
// trailing blanks; the columns `rightAligned` names line up on the right.
QString tableText(const QList<QStringList>& table, const QList<bool>& rightAligned);
// "\n2 lines could not be read:\n" and each of the lines' texts indented.
QString unreadableLinesText(const QStringList& lineTexts);

// Header "period,cost,connect_time,high_time,low_time,periods", one line per row.
QByteArray reportCsv(const Report& report);
// The shape is described in the README ("Command line"); version 1.
QByteArray reportJson(const Report& report);
// A table for people, in the locale's money and month names.
QString reportText(const Report& report, const QLocale& locale);
// "cost595.tvc, line 3: the cost "x" is not an amount"
QString unreadableLineText(const UnreadableLine& line);

// The rows the history window shows, as CSV in the same plain forms: ISO
// dates, amounts with a dot, durations as hours, minutes and seconds.
// Header "date,cost,connect_time,high_time,low_time,periods".
QByteArray daysCsv(const QList<DayTotals>& days);
// Header "month,cost,connect_time,high_time,low_time,periods".
QByteArray monthsCsv(const QList<MonthTotals>& months);
// Header "date,end_time,high_time,low_time,cost".
QByteArray periodsCsv(const QList<JournalRecord>& periods);
