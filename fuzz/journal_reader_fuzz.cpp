// Feeds arbitrary bytes to the journal reader as a current journal and as an
// archive, and checks what must hold for any input: every line that is not
// blank becomes one record or one reported unreadable line, never both and
// never neither; records hold real dates, times of day and durations that are
// not negative; and reading twice gives the same. The first bytes also
// make one period that the journal writer writes in one of several locales,
// which the reader must give back exactly.

#include "fuzz_support.h"
#include "journal/journal_fields.h"
#include "journal/journal_history.h"
#include "platform/locale_formats.h"

#include <QStringDecoder>
#include <QStringList>
#include <cstdint>
#include <cstdio>

namespace {

const QDate today(2026, 12, 24);

// Longer lines are reported without being read to their end.
constexpr qsizetype longestLine = 4096;

// The lines that are not blank once decoded, each as UTF-8 where it is that
// and as Latin-1 where it is not, after a byte order mark at the start.
int nonBlankLines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    int count = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.size() > longestLine) {
            ++count;
            continue;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(line);
        if (utf8.hasError())
            text = QString::fromLatin1(line);
        if (!text.trimmed().isEmpty())
            ++count;
    }
    return count;
}

bool sameRecords(const JournalHistory& a, const JournalHistory& b) {
    if (a.records != b.records || a.unreadableLines.size() != b.unreadableLines.size())
        return false;
    for (qsizetype i = 0; i < a.unreadableLines.size(); ++i) {
        if (a.unreadableLines[i].lineNumber != b.unreadableLines[i].lineNumber)
            return false;
    }
    return true;
}

void checkAnyBytes(const QByteArray& bytes, const QString& fileName, const QLocale& locale) {
    JournalHistory history;
    readJournalBytes(bytes, fileName, locale, today, history);
    require(history.records.size() + history.unreadableLines.size() == nonBlankLines(bytes),
            "every line is a record or an unreadable line");
    for (const JournalRecord& record : history.records) {
        require(record.date.isValid(), "a record has a valid date");
        require(record.endSeconds >= 0 && record.endSeconds < 86400, "end time within a day");
        require(record.highSeconds >= 0 && record.lowSeconds >= 0, "durations not negative");
        require(record.costHundredths >= 0, "costs not negative");
        require(isInYearWindow(record.date.year(), today), "dates within the years read");
    }
    for (const UnreadableLine& line : history.unreadableLines) {
        require(line.lineNumber >= 1 && line.lineNumber <= bytes.count('\n') + 1,
                "unreadable lines carry their line number");
        require(!line.reason.isEmpty(), "unreadable lines carry a reason");
    }
    JournalHistory again;
    readJournalBytes(bytes, fileName, locale, today, again);
    require(sameRecords(history, again), "reading is deterministic");
}

quint64 numberFrom(const uint8_t* data, size_t size, size_t at) {
    quint64 value = 0;
    for (size_t i = 0; i < 8; ++i)
        value = value << 8 | (at + i < size ? data[at + i] : 0);
    return value;
}

// One period written in a locale, as the journal writer writes it, read back.
void checkWrittenPeriod(const uint8_t* data, size_t size) {
    static const QList<QLocale> locales{
        QLocale::c(),      QLocale(u"fa_IR"), QLocale(u"bg_BG"), QLocale(u"de_DE"),
        QLocale(u"en_US"), QLocale(u"en_GB"), QLocale(u"fr_FR"), QLocale(u"de_CH"),
        QLocale(u"fi_FI"), QLocale(u"nl_NL"), QLocale(u"ko_KR"), QLocale(u"ja_JP"),
        QLocale(u"hi_IN"), QLocale(u"ar_EG"), QLocale(u"hu_HU"), QLocale(u"fr_CA"),
        QLocale(u"th_TH"), QLocale(u"zh_HK"), QLocale(u"sq_AL")};
    if (size < 1)
        return;
    const QLocale& locale = locales[data[0] % locales.size()];
    const quint64 a = numberFrom(data, size, 1);
    const quint64 b = numberFrom(data, size, 9);
    JournalRecord period;
    period.date = today.addDays(-qint64(a % 29000)); // the last eighty years or so
    period.endSeconds = int(b % 86400);
    period.highSeconds = qint64(a >> 20) % (1000 * 3600);
    period.lowSeconds = qint64(b >> 20) % (1000 * 3600);
    period.costHundredths = qint64((a ^ b) % 100000000); // the meter never counts below zero

    const LocaleFormats formats(locale);
    const QStringList fields{formats.shortDate(period.date), formats.longTime(period.endSeconds),
                             formats.longTime(period.highSeconds),
                             formats.longTime(period.lowSeconds),
                             formats.currency(double(period.costHundredths) / 100)};
    JournalHistory history;
    readJournalBytes(fields.join(u'\t').toUtf8() + "\r\n", QStringLiteral("cost.tvc"), locale,
                     today, history);
    require(history.records.size() == 1 && history.records.front() == period,
            "a period written in a locale reads back the same in it",
            locale.name() + QStringLiteral(": ") + fields.join(QStringLiteral(" | ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkAnyBytes(bytes, QStringLiteral("cost.tvc"), QLocale(u"de_DE"));
    checkAnyBytes(bytes, QStringLiteral("cost595.tvc"), QLocale(u"en_US"));
    checkAnyBytes(bytes, QStringLiteral("cost127.tvc"), QLocale::c());
    checkWrittenPeriod(data, size);
    return 0;
}
