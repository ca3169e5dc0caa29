#pragma once

#include "journal/connection_log.h"
#include "journal/history_report.h"
#include "settings/billing_cycle.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

// What `tarvio report --connections` prints: the connections begun in the
// scope (all, one month or one year), oldest first, with their totals.
struct ConnectionReport {
    ReportRequest request;
    QList<ConnectionRecord> connections;
    qint64 highSeconds = 0;
    qint64 lowSeconds = 0;
    qint64 costHundredths = 0; // the sum of the connections' rounded costs
    QList<ConnectionLogLine> unreadableLines;
};

ConnectionReport buildConnectionReport(const ConnectionLog& log, const ReportRequest& request);

// The connections begun within the days (a bill's month); all of them where
// no days are given.
QList<ConnectionRecord> connectionsWithin(const QList<ConnectionRecord>& connections,
                                          const BillingCycle& days);

// Header "start,end,connect_time,high_time,low_time,cost,mode": times as ISO
// 8601 with their UTC offset, durations as H:MM:SS, amounts with a dot;
// lines end in CR LF.
QByteArray connectionsCsv(const QList<ConnectionRecord>& connections);
// The shape is described in the README ("Command line"); version 1.
QByteArray connectionReportJson(const ConnectionReport& report);
// A table for people, in the locale's dates, times and money.
QString connectionReportText(const ConnectionReport& report, const QLocale& locale);
// "connections.log, line 3: not a connection line"
QString connectionLogLineText(const ConnectionLogLine& line);

// A connection's cost as whole hundredths, as the log gives it.
qint64 costHundredthsOf(const ConnectionRecord& connection);
