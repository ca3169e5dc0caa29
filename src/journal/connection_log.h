#pragma once

#include "journal/connection_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The connection log: one line per connection, tab separated, ending in LF,
// in UTF-8: start and end as ISO 8601 local times with their UTC offset
// ("2026-12-24T08:00:05+01:00"), high- and low-cost seconds as whole numbers,
// the cost in local currency with a dot and two decimals, and the mode
// ("basic", "extended" or "basic+extended"). Lines are only ever appended.
inline const QString connectionLogName = QStringLiteral("connections.log");

QByteArray connectionLine(const ConnectionRecord& connection);
// Nothing when the line is not one of the log's (the line end may be there).
std::optional<ConnectionRecord> parseConnectionLine(QByteArrayView line);

struct ConnectionLogLine {
    qsizetype number = 0; // from 1
    QString reason;
};

struct ConnectionLog {
    QList<ConnectionRecord> connections; // in the order of the file
    QList<ConnectionLogLine> unreadableLines;
    QString error; // the file exists but cannot be read
};

// A missing log is an empty one. Reads without waiting on a FIFO or a device
// in the log's place, which counts as unreadable.
ConnectionLog readConnectionLog(const QString& nativePath);
ConnectionLog parseConnectionLog(const QByteArray& text);

// Of the lines, those whose connection (by its start) the log does not end
// with already: what a crash between writing them and forgetting them left
// in both places.
QList<QByteArray> linesNotInTail(const QList<QByteArray>& lines, const QByteArray& tail);
