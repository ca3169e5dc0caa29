#include "journal/journal_history.h"

#include "journal/journal_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

constexpr int fieldCount = 5;
constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Far more than a lifetime of periods; a larger file is not a journal.
constexpr qint64 largestJournal = 64 * 1024 * 1024;

const QString journalSuffix = QStringLiteral(".tvc");

struct JournalFile {
    QString name;
    DateBounds bounds;
    QDate
        archiveMonth; // the first day of the month it is named for; invalid for the current journal
};

// One line on its way to a record: every field but the date is read at once;
// the date waits until the order of its numbers in this file is known. The
// text is a view into the file's text, which outlives it.
struct PendingLine {
    int number = 0;
    QStringView text;
    std::optional<DateNumbers> date;
    JournalRecord record;
    QString problem;
};

QString decodeLine(QByteArrayView bytes) {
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

// The text of a file: UTF-8 where the whole file is, else each line on its own.
QString decodedText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString whole = utf8(bytes);
    if (utf8.hasError()) {
        whole.clear();
        qsizetype start = 0;
        while (start <= bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            if (start > 0)
                whole += u'\n';
            whole += decodeLine(QByteArrayView(bytes).sliced(start, end - start));
            start = end + 1;
        }
    }
    if (whole.startsWith(QChar(0xFEFF)))
        whole.remove(0, 1);
    return whole;
}

// Other scripts' digits and marks, which the readers take only as ASCII.
bool needsPlainDigits(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x80 &&
               (c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Other_Format ||
                c.unicode() == 0x066B || c.unicode() == 0x066C);
    });
}

PendingLine readFields(int number, QStringView text, const JournalFieldReader& reader) {
    PendingLine line;
    line.number = number;
    line.text = text;
    QStringView fields[fieldCount];
    qsizetype count = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\t', start);
        if (end < 0)
            end = text.size();
        if (count < fieldCount)
            fields[count] = text.sliced(start, end - start);
        ++count;
        start = end + 1;
    }
    if (count != fieldCount) {
        line.problem = QStringLiteral("%1 fields where there should be %2 separated by tabs")
                           .arg(count)
                           .arg(fieldCount);
        return line;
    }
    QString plain[fieldCount];
    for (qsizetype i = 0; i < fieldCount; ++i) {
        if (needsPlainDigits(fields[i])) {
            plain[i] = withPlainDigits(fields[i]);
            fields[i] = plain[i];
        }
    }
    line.date = splitDateNumbers(fields[0]);
    const std::optional<qint64> end = reader.clockSeconds(fields[1]);
    const std::optional<qint64> high = reader.clockSeconds(fields[2]);
    const std::optional<qint64> low = reader.clockSeconds(fields[3]);
    const std::optional<qint64> cost = reader.moneyHundredths(fields[4]);
    const auto quoted = [](QStringView field) { return u'"' + field.toString() + u'"'; };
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
    if (!line.problem.isEmpty())
        return line;
    line.record.endSeconds = int(*end);
    line.record.highSeconds = *high;
    line.record.lowSeconds = *low;
    line.record.costHundredths = *cost;
    return line;
}

// The order in which this file writes its dates: the one that reads the most
// of its dates within the file's bounds, the locale's own where several do.
DateOrder fileDateOrder(const QList<PendingLine>& lines, const QList<DateOrder>& orders,
                        const DateBounds& bounds) {
    DateOrder best = orders.front();
    qsizetype bestCount = -1;
    for (const DateOrder order : orders) {
        const qsizetype count =
            std::count_if(lines.begin(), lines.end(), [&](const PendingLine& l) {
                if (!l.problem.isEmpty())
                    return false;
                const QDate date = dateInOrder(*l.date, order, bounds);
                return date.isValid() && bounds.contains(date);
            });
        if (count > bestCount) {
            best = order;
            bestCount = count;
        }
    }
    return best;
}

// The line's date: the file's order where that reads it within the bounds,
// else the one reading that any order gives within them, else the one date
// that the numbers can mean at all. Two meanings are not chosen between.
void settleDate(PendingLine& line, DateOrder fileOrder, const QList<DateOrder>& orders,
                const DateBounds& bounds) {
    const QDate own = dateInOrder(*line.date, fileOrder, bounds);
    if (own.isValid() && bounds.contains(own)) {
        line.record.date = own;
        return;
    }
    QList<QDate> inBounds;
    QList<QDate> valid;
    for (const DateOrder order : orders) {
        const QDate date = dateInOrder(*line.date, order, bounds);
        if (!date.isValid())
            continue;
        if (!valid.contains(date))
            valid.append(date);
        if (bounds.contains(date) && !inBounds.contains(date))
            inBounds.append(date);
    }
    const QString dateText = line.text.first(line.text.indexOf(u'\t')).toString();
    if (inBounds.size() == 1)
        line.record.date = inBounds.front();
    else if (inBounds.size() > 1)
        line.problem =
            QStringLiteral("the date \"%1\" can be read in more than one way").arg(dateText);
    else if (valid.size() == 1)
        line.record.date = valid.front();
    else if (valid.size() > 1)
        line.problem =
            QStringLiteral("the date \"%1\" can be read in more than one way").arg(dateText);
    else
        line.problem = QStringLiteral("the date \"%1\" is not a date").arg(dateText);
}

void readJournalText(const QByteArray& bytes, const JournalFile& file,
                     const JournalFieldReader& reader, const QList<DateOrder>& orders,
                     JournalHistory& history) {
    history.journalFiles.append(file.name);
    const QString text = decodedText(bytes);

    QList<PendingLine> lines;
    lines.reserve(text.size() / 40);
    int number = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView lineText = QStringView(text).sliced(start, end - start);
        start = end + 1;
        ++number;
        if (lineText.endsWith(u'\r'))
            lineText.chop(1);
        if (lineText.trimmed().isEmpty())
            continue; // an empty line holds no period
        lines.append(readFields(number, lineText, reader));
    }
    const DateOrder order = fileDateOrder(lines, orders, file.bounds);
    for (PendingLine& line : lines) {
        if (line.problem.isEmpty())
            settleDate(line, order, orders, file.bounds);
        if (line.problem.isEmpty())
            history.records.append(line.record);
        else
            history.unreadableLines.append(
                {file.name, line.number, line.problem, line.text.toString()});
    }
}

void readJournalFile(const QDir& directory, const JournalFile& file,
                     const JournalFieldReader& reader, const QList<DateOrder>& orders,
                     JournalHistory& history) {
    QFile input(directory.filePath(file.name));
    if (input.size() > largestJournal) {
        history.unreadableLines.append(
            {file.name, 0, QStringLiteral("the file is too large to be a journal"), QString()});
        return;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        history.unreadableLines.append(
            {file.name, 0, QStringLiteral("cannot be read: %1").arg(input.errorString()),
             QString()});
        return;
    }
    readJournalText(input.readAll(), file, reader, orders, history);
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
    const int twoDigits = QStringView(digits).last(2).toInt();
    // The latest year of those digits whose month is not after this one.
    archive.year = today.year() / 100 * 100 + twoDigits;
    if (archive.year > today.year() ||
        (archive.year == today.year() && archive.month > today.month()))
        archive.year -= 100;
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
    for (const JournalFile& file : journalFiles(directory, location.baseName, today))
        readJournalFile(directory, file, reader, orders, history);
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
    readJournalText(bytes, journalFileNamed(fileName, QStringLiteral("cost"), today),
                    JournalFieldReader(locale), dateOrdersFor(locale), history);
}
