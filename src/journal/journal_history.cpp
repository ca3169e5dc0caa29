#include "journal/journal_history.h"

#include "journal/journal_fields.h"
#include "platform/file_primitives.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int fieldCount = 5;
constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Far longer than any line the journal writer makes; a longer one is read no
// further than this, so that a file without line breaks cannot fill the memory.
constexpr qint64 longestLine = 4096;

const QString journalSuffix = QStringLiteral(".tvc");

struct JournalFile {
    QString name;
    DateBounds bounds;
    QDate
        archiveMonth; // the first day of the month it is named for; invalid for the current journal
};

// A line that is read field by field; the date waits for the order of the
// file's dates.
struct PendingLine {
    int number = 0;
    QString text; // kept only where the line has a problem
    std::optional<DateNumbers> date;
    JournalRecord record;
    QString problem;
    // Where the line lies in the file, so that its text need not be kept
    // for the rare date that its file's order cannot read.
    qint64 offset = 0;
    qsizetype length = 0;
};

QString decodeLine(QByteArrayView bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes); // the common case, and much the quickest
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Latin-1, with the euro sign where the Windows code page puts it.
    text = QString::fromLatin1(bytes);
    text.replace(QChar(0x80), QChar(0x20AC));
    return text;
}

// The lines of a journal, read a piece at a time, so that a journal of any
// size is read whole without being held whole. Each line is UTF-8 where it
// is that and Latin-1 where it is not; blank lines are passed over but
// counted.
class JournalLines {
public:
    struct Line {
        int number = 0;
        QByteArrayView bytes; // without the line break; valid until the next line
        qint64 offset = 0;    // of the bytes in the file
        QStringView text;     // valid until the next line
        bool tooLong = false;
    };

    explicit JournalLines(QIODevice& device) : device_(device) {
        device_.seek(0);
        buffer_.resize(longestLine + 2); // the line, its line break and readLine()'s NUL
    }

    bool next(Line& line) {
        while (!atEnd()) {
            qint64 offset = device_.pos();
            const qint64 length = device_.readLine(buffer_.data(), buffer_.size());
            if (length <= 0)
                break;
            QByteArrayView bytes(buffer_.constData(), length);
            line.tooLong = length > longestLine && !bytes.endsWith('\n');
            if (line.tooLong)
                skipRestOfLine();
            if (number_ == 0 && bytes.startsWith("\xEF\xBB\xBF")) {
                bytes = bytes.sliced(3);
                offset += 3;
            }
            ++number_;
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            line.number = number_;
            line.bytes = bytes;
            line.offset = offset;
            decodeInto(bytes);
            line.text = text_;
            if (line.tooLong || !line.text.trimmed().isEmpty())
                return true; // an empty line holds no period
        }
        return false;
    }

private:
    bool atEnd() const { return device_.atEnd(); }

    void skipRestOfLine() {
        char c = 0;
        while (device_.getChar(&c) && c != '\n') {
        }
    }

    // Into the text kept from line to line, so that a line of ASCII or UTF-8,
    // the common ones, costs no allocation of its own.
    void decodeInto(QByteArrayView bytes) {
        text_.resize(bytes.size()); // UTF-8 never gives more characters than bytes
        QChar* const start = text_.data();
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
            char16_t* out = reinterpret_cast<char16_t*>(start);
            for (const char c : bytes)
                *out++ = char16_t(c);
            return;
        }
        utf8_.resetState();
        const QChar* const end = utf8_.appendToBuffer(start, bytes);
        if (utf8_.hasError())
            text_ = decodeLine(bytes);
        else
            text_.truncate(end - start);
    }

    QIODevice& device_;
    QByteArray buffer_;
    QString text_;
    QStringDecoder utf8_{QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    int number_ = 0;
};

// Other scripts' digits and marks, which the readers take only as ASCII.
bool needsPlainDigits(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x80 &&
               (c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Other_Format ||
                c.isSurrogate() || c.unicode() == 0x066B || c.unicode() == 0x066C);
    });
}

QString quoted(QStringView field) {
    return u'"' + field.toString() + u'"';
}

QStringView dateField(QStringView text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.first(tab);
}

// The text is kept with the line only where it has a problem.
PendingLine readFields(int number, QStringView all, const JournalFieldReader& reader) {
    PendingLine line;
    line.number = number;
    QStringView fields[fieldCount];
    qsizetype count = 0;
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\t', start);
        if (end < 0)
            end = all.size();
        if (count < fieldCount)
            fields[count] = all.sliced(start, end - start);
        ++count;
        start = end + 1;
    }
    if (count != fieldCount) {
        line.problem = QStringLiteral("%1 fields where there should be %2 separated by tabs")
                           .arg(count)
                           .arg(fieldCount);
        line.text = all.toString();
        return line;
    }
    QString plainTexts[fieldCount];
    QStringView plain[fieldCount];
    for (qsizetype i = 0; i < fieldCount; ++i) {
        plain[i] = fields[i];
        if (needsPlainDigits(fields[i])) {
            plainTexts[i] = withPlainDigits(fields[i]);
            plain[i] = plainTexts[i];
        }
    }
    line.date = reader.dateNumbers(plain[0]);
    const std::optional<qint64> end = reader.clockSeconds(plain[1]);
    const std::optional<qint64> high = reader.clockSeconds(plain[2]);
    const std::optional<qint64> low = reader.clockSeconds(plain[3]);
    const std::optional<qint64> cost = reader.moneyHundredths(plain[4]);
    if (!line.date)
        line.problem = QStringLiteral("the date %1 is not a date").arg(quoted(fields[0]));
    else if (!end || *end >= secondsPerDay)
        line.problem =
            QStringLiteral("the end time %1 is not a time of day").arg(quoted(fields[1]));
    else if (!high)
        line.problem = QStringLiteral("the high-cost time %1 is not a time").arg(quoted(fields[2]));
    else if (!low)
        line.problem = QStringLiteral("the low-cost time %1 is not a time").arg(quoted(fields[3]));
    else if (!cost)
        line.problem = QStringLiteral("the cost %1 is not an amount").arg(quoted(fields[4]));
    else if (*cost < 0)
        // The meter never counts below zero: such a line was made by hand.
        line.problem = QStringLiteral("the cost %1 is below zero").arg(quoted(fields[4]));
    if (!line.problem.isEmpty()) {
        line.text = all.toString();
        return line;
    }
    line.record.endSeconds = int(*end);
    line.record.highSeconds = *high;
    line.record.lowSeconds = *low;
    line.record.costHundredths = *cost;
    return line;
}

// The one order in which a file writes its dates, learnt from all of its
// dates whose numbers leave the order open: the order that reads the most of
// them as dates at all (a day past the twelfth settles it), then the most
// within the file's bounds, then the locale's own. Where orders still tie and
// the locale's is not among them, no order is settled, and a date that the
// tied orders read differently is reported.
class FileDateOrder {
public:
    FileDateOrder(const QList<DateOrder>& orders, const DateBounds& bounds, const QDate& today)
        : orders_(orders), tallies_(orders.size()), bounds_(bounds), thisYear_(today.year()) {}

    void count(const DateNumbers& numbers) {
        if (numbers.fixedOrder)
            return;
        for (qsizetype i = 0; i < orders_.size(); ++i) {
            const QDate date = dateInYearWindow(numbers, orders_[i], thisYear_);
            if (!date.isValid())
                continue;
            ++tallies_[i].valid;
            if (bounds_.contains(date))
                ++tallies_[i].inBounds;
        }
    }

    void settle() {
        Tally best;
        for (const Tally& tally : tallies_)
            best = std::max(best, tally);
        for (qsizetype i = 0; i < orders_.size(); ++i) {
            if (tallies_[i] == best)
                chosen_.append(orders_[i]);
        }
        if (chosen_.contains(orders_.front()))
            chosen_ = {orders_.front()};
    }

    enum class DateReading { Read, SeveralWays, OutOfOrder, NotADate };

    // The line's date in the file's order.
    DateReading read(PendingLine& line) const {
        const DateNumbers& numbers = *line.date;
        QDate first;
        bool several = false;
        const auto readIn = [&](DateOrder order) {
            const QDate date = dateInYearWindow(numbers, order, thisYear_);
            if (!date.isValid())
                return;
            if (!first.isValid())
                first = date;
            else if (date != first)
                several = true;
        };
        if (numbers.fixedOrder)
            readIn(*numbers.fixedOrder);
        else
            std::for_each(chosen_.begin(), chosen_.end(), readIn);
        if (several)
            return DateReading::SeveralWays;
        if (first.isValid()) {
            line.record.date = first;
            return DateReading::Read;
        }
        return readsInAnyOrder(numbers) ? DateReading::OutOfOrder : DateReading::NotADate;
    }

private:
    struct Tally {
        qsizetype valid = 0;
        qsizetype inBounds = 0;
        auto operator<=>(const Tally&) const = default;
    };

    bool readsInAnyOrder(const DateNumbers& numbers) const {
        return std::any_of(orders_.begin(), orders_.end(), [&](DateOrder order) {
            return dateInYearWindow(numbers, order, thisYear_).isValid();
        });
    }

    QList<DateOrder> orders_;
    QList<Tally> tallies_;
    DateBounds bounds_;
    int thisYear_;
    QList<DateOrder> chosen_;
};

struct Reading {
    const JournalFieldReader& reader;
    const QList<DateOrder>& orders;
    QDate today;
};

QString dateProblem(FileDateOrder::DateReading reading, QStringView lineText) {
    const QString text = quoted(dateField(lineText));
    switch (reading) {
    case FileDateOrder::DateReading::SeveralWays:
        return QStringLiteral("the date %1 can be read in more than one way").arg(text);
    case FileDateOrder::DateReading::OutOfOrder:
        return QStringLiteral("the date %1 does not fit the order of the other dates of the file")
            .arg(text);
    case FileDateOrder::DateReading::NotADate:
    case FileDateOrder::DateReading::Read:
        break;
    }
    return QStringLiteral("the date %1 is not a date").arg(text);
}

QString textAt(QIODevice& device, qint64 offset, qsizetype length) {
    if (!device.seek(offset))
        return QString();
    return decodeLine(device.read(length));
}

// Once through the lines, a piece at a time, holding each line's fields but
// not its text; then the dates, once the order of the file's dates is known.
void readJournalLines(QIODevice& device, const JournalFile& file, const Reading& reading,
                      JournalHistory& history) {
    history.journalFiles.append(file.name);
    FileDateOrder order(reading.orders, file.bounds, reading.today);
    QList<PendingLine> lines;
    JournalLines::Line line;
    JournalLines all(device);
    while (all.next(line)) {
        if (line.tooLong) {
            lines.append({line.number,
                          line.text.left(80).toString(),
                          std::nullopt,
                          {},
                          QStringLiteral("the line is longer than any journal line")});
            continue;
        }
        const qint64 offset = line.offset;
        const qsizetype length = line.bytes.size();
        PendingLine pending = readFields(line.number, line.text, reading.reader);
        if (pending.problem.isEmpty())
            order.count(*pending.date);
        pending.offset = offset;
        pending.length = length;
        lines.append(std::move(pending));
    }
    order.settle();
    for (PendingLine& pending : lines) {
        if (pending.problem.isEmpty()) {
            const FileDateOrder::DateReading date = order.read(pending);
            if (date == FileDateOrder::DateReading::Read) {
                history.records.append(pending.record);
                continue;
            }
            pending.text = textAt(device, pending.offset, pending.length);
            pending.problem = dateProblem(date, pending.text);
        }
        history.unreadableLines.append({file.name, pending.number, pending.problem, pending.text});
    }
}

// Opened without waiting and only as a regular file (or a link to one), so
// that a FIFO or a device named like a journal cannot hold up the reader.
void readJournalFile(const QDir& directory, const JournalFile& file, const Reading& reading,
                     JournalHistory& history) {
    const QString path = directory.filePath(file.name);
    QFile input;
    if (!openRegularForReading(path, input)) {
        const QString why = errno == EINVAL ? QStringLiteral("it is not a regular file")
                                            : QString::fromLocal8Bit(std::strerror(errno));
        history.unreadableLines.append(
            {file.name, 0, QStringLiteral("%1 cannot be read: %2").arg(path, why), QString()});
        return;
    }
    readJournalLines(input, file, reading, history);
    if (input.error() != QFileDevice::NoError)
        history.unreadableLines.append(
            {file.name, 0,
             QStringLiteral("%1 could not be read to its end: %2").arg(path, input.errorString()),
             QString()});
}

JournalFile journalFileNamed(const QString& name, const QString& baseName, const QDate& today) {
    if (const auto month = archiveMonthOfName(name, baseName, today)) {
        const QDate first(month->year, month->month, 1);
        return JournalFile{name, DateBounds{QDate(), first.addDays(-1)}, first};
    }
    return JournalFile{name, DateBounds{QDate(), today}, QDate()};
}

QList<JournalFile> journalFiles(const QDir& directory, const QString& baseName,
                                const QDate& today) {
    QList<JournalFile> archives;
    std::optional<JournalFile> current;
    // Every file, not a name filter: a filter is a regular expression, and
    // the names are checked below anyway.
    const QStringList names = directory.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.compare(baseName + journalSuffix, Qt::CaseInsensitive) == 0)
            current = journalFileNamed(name, baseName, today);
        else if (archiveMonthOfName(name, baseName, today))
            archives.append(journalFileNamed(name, baseName, today));
    }
    std::sort(archives.begin(), archives.end(), [](const JournalFile& a, const JournalFile& b) {
        return a.archiveMonth < b.archiveMonth;
    });
    if (current)
        archives.append(*current);
    return archives;
}

} // namespace

JournalLocation journalLocationOf(const QString& dataDirectorySetting, const DosPaths& paths) {
    const QString journalStart = paths.toNative(dataDirectorySetting + QStringLiteral("cost"));
    JournalLocation location;
    if (journalStart.isEmpty()) {
        location.directory.clear();
        return location;
    }
    const qsizetype slash = journalStart.lastIndexOf(u'/');
    location.directory = slash < 0 ? QStringLiteral(".") : journalStart.left(slash + 1);
    location.baseName = journalStart.mid(slash + 1);
    return location;
}

std::optional<ArchiveMonth> archiveMonthOfName(const QString& fileName, const QString& baseName,
                                               const QDate& today) {
    if (!fileName.startsWith(baseName, Qt::CaseInsensitive) ||
        !fileName.endsWith(journalSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits =
        fileName.mid(baseName.size(), fileName.size() - baseName.size() - journalSuffix.size());
    // The month without a leading zero, then two digits of the year: "124" is
    // January 2024, "1224" December 2024.
    const bool allDigits =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits || digits.size() < 3 || digits.size() > 4 || digits.front() == u'0')
        return std::nullopt;
    ArchiveMonth archive;
    archive.month = QStringView(digits).first(digits.size() - 2).toInt();
    if (archive.month > 12)
        return std::nullopt;
    // Read in the same window around today as the years of the dates, so
    // that an archive made while the clock was set ahead keeps its year.
    archive.year = yearOfTwoDigits(QStringView(digits).last(2).toInt(), today);
    return archive;
}

JournalHistory readJournalHistory(const JournalLocation& location, const QLocale& locale,
                                  const QDate& today) {
    JournalHistory history;
    if (location.directory.isEmpty()) {
        history.error = QStringLiteral("the data directory names a drive that does not exist");
        return history;
    }
    const QFileInfo info(location.directory);
    if (!info.exists()) {
        history.error =
            QStringLiteral("the data directory %1 does not exist").arg(location.directory);
        return history;
    }
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        history.error =
            QStringLiteral("the data directory %1 cannot be read").arg(location.directory);
        return history;
    }
    const QDir directory(location.directory);
    const QList<DateOrder> orders = dateOrdersFor(locale);
    const JournalFieldReader reader(locale);
    const Reading reading{reader, orders, today};
    for (const JournalFile& file : journalFiles(directory, location.baseName, today))
        readJournalFile(directory, file, reading, history);
    sortRecords(history);
    return history;
}

void sortRecords(JournalHistory& history) {
    std::stable_sort(history.records.begin(), history.records.end(),
                     [](const JournalRecord& a, const JournalRecord& b) {
                         return std::tie(a.date, a.endSeconds) < std::tie(b.date, b.endSeconds);
                     });
}

QString unreadableSummary(const JournalHistory& history) {
    QStringList lines;
    for (const UnreadableLine& line : history.unreadableLines) {
        lines.append(line.lineNumber == 0 ? QStringLiteral("%1: %2").arg(line.fileName, line.reason)
                                          : QStringLiteral("%1, line %2: %3")
                                                .arg(line.fileName)
                                                .arg(line.lineNumber)
                                                .arg(line.reason));
    }
    return lines.join(u'\n');
}

void readJournalBytes(const QByteArray& bytes, const QString& fileName, const QLocale& locale,
                      const QDate& today, JournalHistory& history) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const JournalFieldReader reader(locale);
    const QList<DateOrder> orders = dateOrdersFor(locale);
    readJournalLines(buffer, journalFileNamed(fileName, QStringLiteral("cost"), today),
                     Reading{reader, orders, today}, history);
}
