/*
 * Turns connection records into the log's text lines and back, setting aside a line that does not
 * fit with its number instead of half reading it. readConnectionLog opens the file, checks its
 * size and hands the text to parseConnectionLog, which cuts it at each LF and passes the lines
 * that are not blank to parseConnectionLine. Nothing here writes to the file; connectionLine only
 * makes the bytes. linesNotInTail compares raw lines without parsing them.
 */
#include "journal/connection_log.h"

#include "platform/file_primitives.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char fieldSeparator = '\t';
constexpr int fieldCount = 6;
// Far more than years of connections; a larger file is not the log.
constexpr qint64 largestLog = 64 * 1024 * 1024;

// The time is pinned to its own offset first, because ISODate writes no offset for a plain local
// time. Fractions of a second are dropped.
QByteArray timeText(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate).toLatin1();
}

// Takes multiples of 5 from zero up: "10" passes, "12" and "-5" do not. toLongLong would accept a
// leading plus sign, so that is refused separately.
std::optional<qint64> seconds(QByteArrayView text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value % 5 != 0 || text.startsWith('+'))
        return std::nullopt;
    return value;
}

// An unknown name leaves both flags false, which is what makes the result false.
bool readMode(QByteArrayView text, ConnectionRecord& connection) {
    const QString mode = QString::fromLatin1(text);
    connection.basic = mode == basicModeName || mode == bothModesName;
    connection.extended = mode == extendedModeName || mode == bothModesName;
    return connection.basic || connection.extended;
}

} // namespace

QString connectionModeName(const ConnectionRecord& connection) {
    if (connection.basic && connection.extended)
        return bothModesName;
    return connection.extended ? extendedModeName : basicModeName;
}

// The cost is rounded to two decimals, 1.239 to "1.24", so a record read back may differ slightly
// from the one written.
QByteArray connectionLine(const ConnectionRecord& connection) {
    QByteArray line;
    line += timeText(connection.start) + fieldSeparator;
    line += timeText(connection.end) + fieldSeparator;
    line += QByteArray::number(connection.highSeconds) + fieldSeparator;
    line += QByteArray::number(connection.lowSeconds) + fieldSeparator;
    line += QByteArray::number(connection.cost, 'f', 2) + fieldSeparator;
    line += connectionModeName(connection).toLatin1() + '\n';
    return line;
}

std::optional<ConnectionRecord> parseConnectionLine(QByteArrayView line) {
    // LF goes before CR, so that a line ending in CR LF loses both.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const QList<QByteArray> fields = line.toByteArray().split(fieldSeparator);
    if (fields.size() != fieldCount)
        return std::nullopt;
    ConnectionRecord connection;
    connection.start = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    connection.end = QDateTime::fromString(QString::fromLatin1(fields[1]), Qt::ISODate);
    const std::optional<qint64> high = seconds(fields[2]);
    const std::optional<qint64> low = seconds(fields[3]);
    bool costRead = false;
    connection.cost = fields[4].toDouble(&costRead);
    if (!connection.start.isValid() || !connection.end.isValid() ||
        connection.end < connection.start || !high || !low || !costRead ||
        !(connection.cost >= 0) || !readMode(fields[5], connection))
        return std::nullopt;
    connection.highSeconds = *high;
    connection.lowSeconds = *low;
    return connection;
}

// Blank lines are skipped but still counted, so the reported numbers match an editor's. A last
// line without LF is read like the others.
ConnectionLog parseConnectionLog(const QByteArray& text) {
    ConnectionLog log;
    qsizetype number = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', from);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArrayView line(text.constData() + from, lineEnd - from);
        ++number;
        from = lineEnd + 1;
        if (line.trimmed().isEmpty())
            continue;
        if (const std::optional<ConnectionRecord> connection = parseConnectionLine(line))
            log.connections.append(*connection);
        else
            log.unreadableLines.append(
                ConnectionLogLine{number, QStringLiteral("not a connection line")});
    }
    return log;
}

ConnectionLog readConnectionLog(const QString& nativePath) {
    ConnectionLog log;
    const int fd = openRegularFile(nativePath, O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT)
            log.error = QString::fromLocal8Bit(std::strerror(errno));
        return log;
    }
    QFile file;
    // The QFile owns the descriptor only once open succeeds; until then it has to be closed by
    // hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        log.error = file.errorString();
        return log;
    }
    if (file.size() > largestLog) {
        log.error = QStringLiteral("larger than %1 MiB").arg(largestLog / 1024 / 1024);
        return log;
    }
    const QByteArray text = file.readAll();
    // readAll returns what it got before a failure, so the error is checked before a partial log
    // can pass for a whole one.
    if (file.error() != QFileDevice::NoError) {
        log.error = file.errorString();
        return log;
    }
    return parseConnectionLog(text);
}

QList<QByteArray> linesNotInTail(const QList<QByteArray>& lines, const QByteArray& tail) {
    // A connection is known by its start, to the second: the checkpoint may
    // hold it as it stood a little before the line that ended it was written.
    QList<QByteArray> missing;
    for (const QByteArray& line : lines) {
        // The key is the start field with its tab, looked for only at the beginning of a line, so
        // an equal end time in another line does not match. A line without a tab gives an empty
        // key and counts as missing.
        const QByteArray start = line.left(line.indexOf(fieldSeparator) + 1);
        if (start.isEmpty() || (!tail.startsWith(start) && !tail.contains('\n' + start)))
            missing.append(line);
    }
    return missing;
}
