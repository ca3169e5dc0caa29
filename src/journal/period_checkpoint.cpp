#include "journal/period_checkpoint.h"

#include <QCryptographicHash>
#include <QMap>
#include <limits>

namespace {

const QByteArray digestKey = QByteArrayLiteral("sha256");
const QByteArray waitingLineKey = QByteArrayLiteral("waitingLine");
const Qt::DateFormat tickFormat = Qt::ISODateWithMs;

QByteArray digestOf(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

class Writer {
public:
    explicit Writer(qsizetype expectedSize) {
        text_.reserve(expectedSize);
        text_ += checkpointFormatLine + '\n';
    }
    void add(const QByteArray& key, const QByteArray& value) {
        text_ += key + ' ' + value.toPercentEncoding() + '\n';
    }
    void add(const QByteArray& key, const QString& value) { add(key, value.toUtf8()); }
    void add(const QByteArray& key, qint64 value) { add(key, QByteArray::number(value)); }
    // Seventeen digits give back the very same double.
    void add(const QByteArray& key, double value) { add(key, QByteArray::number(value, 'g', 17)); }
    QByteArray finish() {
        text_ += digestKey + ' ' + digestOf(text_) + '\n';
        return text_;
    }

private:
    QByteArray text_;
};

// The fields of a checkpoint text by key; each key but waitingLine once.
class Reader {
public:
    bool load(const QByteArray& text) {
        if (!text.startsWith(checkpointFormatLine + '\n') || !text.endsWith('\n'))
            return false;
        const qsizetype lastLine = text.lastIndexOf('\n', text.size() - 2) + 1;
        const QByteArray body = text.left(lastLine);
        if (text.mid(lastLine) != digestKey + ' ' + digestOf(body) + '\n')
            return false;
        const QList<QByteArray> lines = body.split('\n');
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const qsizetype space = lines[i].indexOf(' ');
            if (space <= 0)
                return false;
            const QByteArray key = lines[i].left(space);
            const QByteArray value = QByteArray::fromPercentEncoding(lines[i].mid(space + 1));
            if (key == waitingLineKey)
                waitingLines_.append(value);
            else if (fields_.contains(key))
                return false;
            else
                fields_.insert(key, value);
        }
        return true;
    }

    bool text(const QByteArray& key, QString& into) {
        if (!fields_.contains(key))
            return false;
        into = QString::fromUtf8(fields_.take(key));
        return true;
    }
    bool bytes(const QByteArray& key, QByteArray& into) {
        if (!fields_.contains(key))
            return false;
        into = fields_.take(key);
        return true;
    }
    bool number(const QByteArray& key, qint64& into, qint64 lowest, qint64 highest) {
        bool ok = false;
        into = fields_.take(key).toLongLong(&ok);
        return ok && into >= lowest && into <= highest;
    }
    bool number(const QByteArray& key, int& into, int lowest, int highest) {
        qint64 wide = 0;
        const bool ok = number(key, wide, lowest, highest);
        into = int(wide);
        return ok;
    }
    bool amount(const QByteArray& key, double& into) {
        bool ok = false;
        into = fields_.take(key).toDouble(&ok);
        return ok && into >= 0;
    }
    bool has(const QByteArray& key) const { return fields_.contains(key); }
    bool allUsed() const { return fields_.isEmpty(); }
    QList<QByteArray> waitingLines() const { return waitingLines_; }

private:
    QMap<QByteArray, QByteArray> fields_;
    QList<QByteArray> waitingLines_;
};

// The keys of a pending append, all there or none (but the archive).
bool readPendingAppend(Reader& reader, std::optional<PendingAppend>& into) {
    if (!reader.has("pendingJournal"))
        return !reader.has("pendingOffset") && !reader.has("pendingBytes") &&
               !reader.has("pendingArchive");
    PendingAppend pending;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const bool complete = reader.text("pendingJournal", pending.journalPath) &&
                          reader.number("pendingOffset", pending.sizeBefore, 0, most) &&
                          reader.bytes("pendingBytes", pending.bytes) && !pending.bytes.isEmpty();
    if (reader.has("pendingArchive"))
        reader.text("pendingArchive", pending.archivePath);
    if (complete)
        into = pending;
    return complete;
}

} // namespace

QByteArray checkpointText(const PeriodCheckpoint& checkpoint) {
    Writer writer(512);
    const PeriodCounters& counters = checkpoint.counters;
    writer.add("tick", checkpoint.tickTime.toString(tickFormat));
    writer.add("lastRun", checkpoint.lastRun);
    writer.add("journalDate", checkpoint.journalDate);
    writer.add("journalMonth", qint64(checkpoint.journalMonth));
    writer.add("journalDay", qint64(checkpoint.journalDay));
    writer.add("extendedHighSeconds", counters.extendedHighSeconds);
    writer.add("extendedLowSeconds", counters.extendedLowSeconds);
    writer.add("basicHighSeconds", counters.basicHighSeconds);
    writer.add("basicLowSeconds", counters.basicLowSeconds);
    writer.add("extendedHighCost", counters.extendedHighCost);
    writer.add("extendedLowCost", counters.extendedLowCost);
    writer.add("basicHighCost", counters.basicHighCost);
    writer.add("highTimeText", checkpoint.texts.highTimeText);
    writer.add("lowTimeText", checkpoint.texts.lowTimeText);
    writer.add("totalCostText", checkpoint.texts.totalCostText);
    for (const QByteArray& line : checkpoint.waitingLines)
        writer.add(waitingLineKey, line);
    if (const std::optional<PendingAppend>& pending = checkpoint.pendingAppend) {
        writer.add("pendingJournal", pending->journalPath);
        writer.add("pendingOffset", pending->sizeBefore);
        writer.add("pendingBytes", pending->bytes);
        if (!pending->archivePath.isEmpty())
            writer.add("pendingArchive", pending->archivePath);
    }
    return writer.finish();
}

std::optional<PeriodCheckpoint> parseCheckpoint(const QByteArray& text) {
    Reader reader;
    if (!reader.load(text))
        return std::nullopt;
    PeriodCheckpoint checkpoint;
    PeriodCounters& counters = checkpoint.counters;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    QString tick;
    const bool complete =
        reader.text("tick", tick) && reader.text("lastRun", checkpoint.lastRun) &&
        reader.text("journalDate", checkpoint.journalDate) &&
        reader.number("journalMonth", checkpoint.journalMonth, 1, 12) &&
        reader.number("journalDay", checkpoint.journalDay, 1, 31) &&
        reader.number("extendedHighSeconds", counters.extendedHighSeconds, 0, most) &&
        reader.number("extendedLowSeconds", counters.extendedLowSeconds, 0, most) &&
        reader.number("basicHighSeconds", counters.basicHighSeconds, 0, most) &&
        reader.number("basicLowSeconds", counters.basicLowSeconds, 0, most) &&
        reader.amount("extendedHighCost", counters.extendedHighCost) &&
        reader.amount("extendedLowCost", counters.extendedLowCost) &&
        reader.amount("basicHighCost", counters.basicHighCost) &&
        reader.text("highTimeText", checkpoint.texts.highTimeText) &&
        reader.text("lowTimeText", checkpoint.texts.lowTimeText) &&
        reader.text("totalCostText", checkpoint.texts.totalCostText) &&
        readPendingAppend(reader, checkpoint.pendingAppend) && reader.allUsed();
    checkpoint.tickTime = QDateTime::fromString(tick, tickFormat);
    if (!complete || !checkpoint.tickTime.isValid())
        return std::nullopt;
    checkpoint.waitingLines = reader.waitingLines();
    return checkpoint;
}
