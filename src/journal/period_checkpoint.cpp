/*
 * Turns a PeriodCheckpoint into a line-based text and back, so that an interrupted cost period can
 * be taken up again from disk. Writing goes through one Writer buffer, which starts with the
 * format line, takes the fields one by one and is closed with a digest of everything before it.
 * Reading goes the other way: Reader checks format line and digest before it splits the text into
 * fields, and parseCheckpoint then takes each field out by its key, so that a field left over at
 * the end shows as an error. A text that fails any check yields nothing at all, never a partly
 * filled checkpoint.
 */
#include "journal/period_checkpoint.h"

#include "journal/connection_log.h"
#include "journal/cost_journal.h"

#include <QCryptographicHash>
#include <QMap>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace {

const QByteArray digestKey = QByteArrayLiteral("sha256");
const QByteArray waitingLineKey = QByteArrayLiteral("waitingLine");
const Qt::DateFormat tickFormat = Qt::ISODateWithMs;

// Fills the digits from the right and pads with zeros: 7 in width 3 becomes "007". The width may
// be at most 4, the size of the buffer, and the value must not be negative; digits beyond the
// width are lost on the left.
void appendDigits(QByteArray& to, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char('0' + value % 10);
    to.append(digits, width);
}

// The tick as QDateTime::toString(Qt::ISODateWithMs) writes it, without its
// formatting machinery for the local times of a plain four-digit year: that
// is a local time from the clock.
QByteArray tickText(const QDateTime& tick) {
    const QDate date = tick.date();
    const QTime time = tick.time();
    // Everything else takes Qt's own path: a UTC time needs its suffix, and an invalid tick gives
    // an empty text, which parseCheckpoint refuses.
    if (tick.timeSpec() != Qt::LocalTime || !date.isValid() || !time.isValid() || date.year() < 0 ||
        date.year() > 9999)
        return tick.toString(tickFormat).toLatin1();
    QByteArray text;
    // The length of "1995-05-31T23:59:59.999".
    text.reserve(23);
    appendDigits(text, date.year(), 4);
    text += '-';
    appendDigits(text, date.month(), 2);
    text += '-';
    appendDigits(text, date.day(), 2);
    text += 'T';
    appendDigits(text, time.hour(), 2);
    text += ':';
    appendDigits(text, time.minute(), 2);
    text += ':';
    appendDigits(text, time.second(), 2);
    text += '.';
    appendDigits(text, time.msec(), 3);
    return text;
}

QByteArray digestOf(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// What QByteArray::toPercentEncoding leaves as it is.
bool unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// A checkpoint is written at every counted tick: its text is put together in
// one buffer, without a string made for each value on the way.
class Writer {
public:
    // The format line goes into the buffer before any field, so the digest made in finish covers
    // it too.
    explicit Writer(qsizetype expectedSize) {
        text_.reserve(expectedSize);
        text_ += checkpointFormatLine;
        text_ += '\n';
    }
    // The value percent-encoded as QByteArray::toPercentEncoding does it,
    // written straight into room made for the longest it can come to.
    void add(QByteArrayView key, QByteArrayView value) {
        static constexpr char hex[] = "0123456789ABCDEF";
        const qsizetype start = text_.size();
        // Room for the key, the space, the line end and three characters per byte of the value.
        // For journalDate "5/1/95" that is 11 + 2 + 18 = 31 characters, of which "journalDate
        // 5%2F1%2F95" and its line end use 23; the rest is cut off below.
        text_.resize(start + key.size() + 2 + 3 * value.size());
        char* out = text_.data() + start;
        out = std::copy(key.begin(), key.end(), out);
        *out++ = ' ';
        for (const char c : value) {
            // A plain char may be signed, and a byte above 127 would then give a negative index
            // into the hex table. Byte 0xE9 comes out as "%E9".
            const auto byte = static_cast<unsigned char>(c);
            if (unreserved(c)) {
                *out++ = c;
            } else {
                *out++ = '%';
                *out++ = hex[byte >> 4];
                *out++ = hex[byte & 15];
            }
        }
        *out++ = '\n';
        text_.truncate(out - text_.constData());
    }
    void add(QByteArrayView key, const QByteArray& value) { add(key, QByteArrayView(value)); }
    void add(QByteArrayView key, const QString& value) { add(key, value.toUtf8()); }
    void add(QByteArrayView key, qint64 value) {
        // The longest qint64 has 20 characters with its sign, so the conversion always fits and
        // its error needs no check.
        char digits[24];
        const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value);
        add(key, QByteArrayView(digits, end - digits));
    }
    // Seventeen digits give back the very same double.
    void add(QByteArrayView key, double value) { add(key, QByteArray::number(value, 'g', 17)); }
    // Call it once, after the last add: the digest covers what the buffer holds at this moment,
    // and load expects the digest line to be the last.
    QByteArray finish() {
        const QByteArray digest = digestOf(text_);
        text_ += digestKey;
        text_ += ' ';
        text_ += digest;
        text_ += '\n';
        return text_;
    }

private:
    QByteArray text_;
};

// The fields of a checkpoint text by key; each key but waitingLine once.
class Reader {
public:
    // Fills the fields only after the format line and the digest have matched. After a false
    // return some fields may already be stored, so the reader must not be used further.
    bool load(const QByteArray& text) {
        if (!text.startsWith(checkpointFormatLine + '\n') || !text.endsWith('\n'))
            return false;
        // The search starts before the final line end and so finds the one that closes the line
        // above the digest. In a text of a single line nothing is found, the result is 0, and the
        // digest comparison fails on an empty body.
        const qsizetype lastLine = text.lastIndexOf('\n', text.size() - 2) + 1;
        const QByteArray body = text.left(lastLine);
        if (text.mid(lastLine) != digestKey + ' ' + digestOf(body) + '\n')
            return false;
        const QList<QByteArray> lines = body.split('\n');
        // Piece 0 is the format line, and the last piece is the empty one after the body's final
        // line end. A body "F\na 1\nb 2\n" splits into four pieces, of which 1 and 2 are read.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const qsizetype space = lines[i].indexOf(' ');
            // A line without a space, or with nothing before it, has no key. An empty value is
            // allowed, since the space is written even then.
            if (space <= 0)
                return false;
            const QByteArray key = lines[i].left(space);
            const QByteArray value = QByteArray::fromPercentEncoding(lines[i].mid(space + 1));
            // The one key that may repeat; its values keep the order of the text, which is the
            // order the lines go out in.
            if (key == waitingLineKey)
                waitingLines_.append(value);
            else if (fields_.contains(key))
                return false;
            else
                fields_.insert(key, value);
        }
        return true;
    }

    // Taking the field out of the map is what lets allUsed notice the ones nobody asked for. A
    // second read of the same key therefore fails.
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
    // A missing key needs no test of its own: take then returns an empty value, which does not
    // convert. The target is overwritten even on failure, so callers must look at the result.
    bool number(const QByteArray& key, qint64& into, qint64 lowest, qint64 highest) {
        bool ok = false;
        into = fields_.take(key).toLongLong(&ok);
        return ok && into >= lowest && into <= highest;
    }
    // Reads at full width and checks the range first, so a value too large for an int is refused
    // rather than wrapped into range.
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
    // Waiting lines are kept apart and do not count here.
    bool allUsed() const { return fields_.isEmpty(); }
    QList<QByteArray> waitingLines() const { return waitingLines_; }

private:
    QMap<QByteArray, QByteArray> fields_;
    QList<QByteArray> waitingLines_;
};

// The connection keys come only where there is a connection, so a checkpoint
// of a run without one reads as it always did. The open connection is one
// line, written at every counted tick: its start in milliseconds since the
// epoch, its high- and low-cost seconds, its cost to the last digit (it grows
// tick by tick from what is read back) and its mode. It ends at the
// checkpoint's tick, the latest counted one.
const QByteArray connectionKey = QByteArrayLiteral("connection");
const QByteArray connectionLinesKey = QByteArrayLiteral("connectionLines");

void addConnections(Writer& writer, const PeriodCheckpoint& checkpoint) {
    // The reader splits this value at its spaces and wants exactly five parts. An open connection
    // with 90 high-cost and 30 low-cost seconds and a cost of 0.5 gives its start, then "90 30
    // 0.5" and the mode; the spaces are percent-encoded on the way out.
    if (const std::optional<ConnectionRecord>& open = checkpoint.openConnection) {
        QByteArray fields;
        fields.reserve(64);
        fields += QByteArray::number(open->start.toMSecsSinceEpoch()) + ' ';
        fields += QByteArray::number(open->highSeconds) + ' ';
        fields += QByteArray::number(open->lowSeconds) + ' ';
        fields += QByteArray::number(open->cost, 'g', 17) + ' ';
        fields += connectionModeName(*open).toLatin1();
        writer.add(connectionKey, fields);
    }
    // The lines are joined without a separator, so each must bring its own line end;
    // readConnections splits there. Encoded as "%0A", these line ends do not break the
    // checkpoint's own lines.
    if (!checkpoint.connectionLines.isEmpty())
        writer.add(connectionLinesKey, checkpoint.connectionLines.join());
}

// Fills the record as it goes and judges it only at the end; on false its contents mean nothing.
bool readOpenConnection(const QString& line, const QDateTime& tick, ConnectionRecord& open) {
    const QStringList fields = line.split(u' ');
    if (fields.size() != 5)
        return false;
    bool startRead = false;
    bool highRead = false;
    bool lowRead = false;
    bool costRead = false;
    open.start = QDateTime::fromMSecsSinceEpoch(fields[0].toLongLong(&startRead));
    open.end = tick;
    open.highSeconds = fields[1].toLongLong(&highRead);
    open.lowSeconds = fields[2].toLongLong(&lowRead);
    open.cost = fields[3].toDouble(&costRead);
    // The name for both modes sets both flags, and an unknown name sets neither, which the final
    // check refuses.
    open.basic = fields[4] == basicModeName || fields[4] == bothModesName;
    open.extended = fields[4] == extendedModeName || fields[4] == bothModesName;
    return startRead && highRead && lowRead && costRead && open.highSeconds >= 0 &&
           open.lowSeconds >= 0 && open.cost >= 0 && open.start.isValid() &&
           open.start <= open.end && (open.basic || open.extended);
}

// Needs checkpoint.tickTime to be set already, because it becomes the end of the open connection
// and the limit for its start.
bool readConnections(Reader& reader, PeriodCheckpoint& checkpoint) {
    QString lines;
    if (reader.has(connectionKey)) {
        checkpoint.openConnection.emplace();
        if (!reader.text(connectionKey, lines) ||
            !readOpenConnection(lines, checkpoint.tickTime, *checkpoint.openConnection))
            return false;
    }
    if (reader.has(connectionLinesKey)) {
        if (!reader.text(connectionLinesKey, lines))
            return false;
        // The split leaves an empty piece after the last line end, which is skipped. The line end
        // removed here is put back when the line is stored.
        for (const QByteArray& line : lines.toUtf8().split('\n')) {
            if (line.isEmpty())
                continue;
            // One line that does not parse rejects the whole checkpoint, not just that line.
            if (!parseConnectionLine(line))
                return false;
            checkpoint.connectionLines.append(line + '\n');
        }
    }
    return true;
}

// The keys of a pending append, all there or none (but the archive).
bool readPendingAppend(Reader& reader, std::optional<PendingAppend>& into) {
    // Without a journal there is no pending append, which is a valid state; any of its other keys
    // standing alone is not.
    if (!reader.has("pendingJournal"))
        return !reader.has("pendingOffset") && !reader.has("pendingBytes") &&
               !reader.has("pendingArchive");
    PendingAppend pending;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const bool complete = reader.text("pendingJournal", pending.journalPath) &&
                          reader.number("pendingOffset", pending.sizeBefore, 0, most) &&
                          reader.bytes("pendingBytes", pending.bytes) && !pending.bytes.isEmpty();
    // The archive is optional, as it is written only when its path is not empty. It has to be
    // taken out here, or allUsed would fail later.
    if (reader.has("pendingArchive"))
        reader.text("pendingArchive", pending.archivePath);
    // The target stays empty unless the append is complete.
    if (complete)
        into = pending;
    return complete;
}

} // namespace

QByteArray checkpointText(const PeriodCheckpoint& checkpoint) {
    // Only a starting size; a longer text makes the buffer grow.
    Writer writer(2048);
    const PeriodCounters& counters = checkpoint.counters;
    // Reader finds fields by key, so their order here is free, but each key and its type must
    // match what parseCheckpoint asks for. A field added on one side alone makes every checkpoint
    // that carries or lacks it unreadable.
    writer.add("tick", tickText(checkpoint.tickTime));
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
    addConnections(writer, checkpoint);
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
    // The chain stops at the first field that is missing or out of range, leaving later ones at
    // their defaults; the result is then thrown away below.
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
        readPendingAppend(reader, checkpoint.pendingAppend);
    // Has to come before readConnections, which uses the tick time.
    checkpoint.tickTime = QDateTime::fromString(tick, tickFormat);
    // The order matters: allUsed can only be asked once the connection fields have been taken out
    // as well.
    if (!complete || !checkpoint.tickTime.isValid() || !readConnections(reader, checkpoint) ||
        !reader.allUsed())
        return std::nullopt;
    checkpoint.waitingLines = reader.waitingLines();
    return checkpoint;
}

// Rebuilds just enough of a JournalPeriod for journalLine. The day comes from the stored journal
// date and only the time of day from the tick. Times and cost come from the stored texts, not from
// the counters, so the line carries what was shown.
QByteArray checkpointPeriodLine(const PeriodCheckpoint& checkpoint, const Formats& formats) {
    JournalPeriod period;
    period.journalDate = checkpoint.journalDate;
    period.journalMonth = checkpoint.journalMonth;
    period.journalDay = checkpoint.journalDay;
    period.recordEndTime = checkpoint.tickTime.time();
    return journalLine(period, formats, checkpoint.texts);
}
