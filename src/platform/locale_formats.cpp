/*
 * Takes the locale's long time format apart once, in the constructor, and keeps two results: a
 * clock format without time zone, and pieces that also lack the AM/PM marker. Times below a day go
 * through the clock format. Longer times and all durations go through hoursFormat, which puts the
 * hour count into the pieces as literal text, because a QTime holds no hour above 23. Numbers and
 * currency use copies of the locale that differ only in grouping, apart from generalNumber, which
 * uses the C locale.
 */
#include "platform/locale_formats.h"

#include <QList>
#include <QTime>
#include <algorithm>
#include <utility>

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

using FormatPiece = LocaleFormats::FormatPiece;

bool isFieldLetter(QChar c) {
    return QStringView(u"hHmszt").contains(c);
}

bool isAmPm(QChar c) {
    return c == u'a' || c == u'A';
}

// Cuts a Qt time format into fields and literal text, with the quoting removed. "h:mm AP" becomes
// h, ":", mm, " " and AP, the last with the field "a". joinTimeFormat puts the quotes back.
QList<FormatPiece> splitTimeFormat(const QString& format) {
    QList<FormatPiece> pieces;
    // Adds to the last piece if that is literal, so that text from inside and outside quotes
    // gathers in one piece.
    const auto appendLiteral = [&](QChar c) {
        if (pieces.isEmpty() || !pieces.last().field.isNull())
            pieces.append(FormatPiece{QChar(), QString()});
        pieces.last().text += c;
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            ++i;
            if (i < format.size() && format[i] == u'\'') { // '' is one quote
                appendLiteral(u'\'');
                ++i;
                continue;
            }
            for (; i < format.size(); ++i) {
                if (format[i] == u'\'') {
                    // A doubled quote inside quoted text stands for one quote and does not end the
                    // text.
                    if (i + 1 < format.size() && format[i + 1] == u'\'') {
                        appendLiteral(u'\'');
                        ++i;
                        continue;
                    }
                    break;
                }
                appendLiteral(format[i]);
            }
            // Steps over the closing quote. Where the quote is never closed, the rest of the
            // format was taken as literal and this ends the outer loop.
            ++i;
        } else if (isFieldLetter(c)) {
            qsizetype end = i;
            while (end < format.size() && format[end] == c)
                ++end;
            pieces.append(FormatPiece{c, format.mid(i, end - i)});
            i = end;
        } else if (isAmPm(c)) {
            // "AP" and "ap" are one marker of two letters, a lone "A" or "a" a marker of one. Both
            // get the field "a", so that callers need to look for one letter only.
            const qsizetype length =
                i + 1 < format.size() && (format[i + 1] == u'p' || format[i + 1] == u'P') ? 2 : 1;
            pieces.append(FormatPiece{u'a', format.mid(i, length)});
            i += length;
        } else {
            appendLiteral(c);
            ++i;
        }
    }
    return pieces;
}

// isSpace also covers the no-break spaces that locales put before an AM/PM marker.
bool endsWithBlank(const QString& text) {
    return !text.isEmpty() && text.back().isSpace();
}

bool startsWithBlank(const QString& text) {
    return !text.isEmpty() && text.front().isSpace();
}

// Drops every piece of a field, with the blanks that part it from the text
// before it, or from the text after it where nothing blank comes before.
void dropField(QList<FormatPiece>& pieces, QChar field) {
    // Dropping "a" from "h:mm AP" leaves "h:mm", and from "AP h:mm" also "h:mm". The index stays
    // put after a removal, since the next piece has moved into its place. A literal may end up
    // empty, which joinTimeFormat passes over.
    for (qsizetype i = 0; i < pieces.size();) {
        if (pieces[i].field != field) {
            ++i;
            continue;
        }
        pieces.removeAt(i);
        FormatPiece* before = i > 0 ? &pieces[i - 1] : nullptr;
        FormatPiece* after = i < pieces.size() ? &pieces[i] : nullptr;
        // Only one side is trimmed, so that text after the field stays parted from the text before
        // it.
        if (before && before->field.isNull() && endsWithBlank(before->text)) {
            while (endsWithBlank(before->text))
                before->text.chop(1);
        } else if (after && after->field.isNull()) {
            while (startsWithBlank(after->text))
                after->text.remove(0, 1);
        }
    }
}

// Quoted, the letters of a literal are not read as fields: o'clock becomes 'o''clock'.
QString quoted(QString text) {
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// Literal pieces side by side are quoted as one, since two quoted texts next
// to each other would read as one holding a quote.
QString joinTimeFormat(const QList<FormatPiece>& pieces) {
    QString format;
    QString literal;
    for (const FormatPiece& piece : pieces) {
        if (piece.field.isNull()) {
            literal += piece.text;
            continue;
        }
        // The exchange also empties the gathered literal, ready for the text after this field.
        if (!literal.isEmpty())
            format += quoted(std::exchange(literal, QString()));
        format += piece.text;
    }
    if (!literal.isEmpty())
        format += quoted(literal);
    return format;
}

} // namespace

LocaleFormats::LocaleFormats(const QLocale& locale)
    : locale_(locale), grouped_(locale), ungrouped_(locale) {
    grouped_.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    ungrouped_.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // The order matters: the clock format is joined while the AM/PM marker is still there, and
    // twelveHour_ is read before the second dropField removes the marker it looks for.
    QList<FormatPiece> pieces = splitTimeFormat(locale_.timeFormat(QLocale::LongFormat));
    dropField(pieces, u't');
    clockFormat_ = joinTimeFormat(pieces);
    twelveHour_ = std::any_of(pieces.cbegin(), pieces.cend(),
                              [](const FormatPiece& piece) { return piece.field == u'a'; });
    dropField(pieces, u'a');
    countedPieces_ = pieces;
    currencySymbol_ = grouped_.currencySymbol();
}

// The counted format with the hours as literal text; padded, they keep the
// width of the locale's hour field (two digits in a 12-hour format).
QString LocaleFormats::hoursFormat(QList<FormatPiece> pieces, const QString& hours,
                                   bool padded) const {
    // The pieces are a copy, so countedPieces_ keeps its hour field for the next call.
    for (FormatPiece& piece : pieces) {
        if (piece.field != u'h' && piece.field != u'H')
            continue;
        // An hour count of 7 becomes "07" for HH and in a 12-hour format, but "7" for a single H.
        // A count wider than the field is never cut.
        const int width = !padded       ? 0
                          : twelveHour_ ? 2
                                        : int(std::min<qsizetype>(piece.text.size(), 2));
        piece = FormatPiece{QChar(), hours.rightJustified(width, u'0')};
    }
    return joinTimeFormat(pieces);
}

// 97505 seconds are past a day: 27 hours go in as text, and the QTime carries only 5 minutes and 5
// seconds, which gives 27:05:05 in an HH:mm:ss locale. Negative input counts as 0.
QString LocaleFormats::longTime(qint64 seconds) const {
    seconds = std::max<qint64>(0, seconds);
    const int minutes = int(seconds / 60 % 60);
    const int secs = int(seconds % 60);
    if (seconds < secondsPerDay)
        return locale_.toString(QTime(int(seconds / 3600), minutes, secs), clockFormat_);
    const QString format = hoursFormat(countedPieces_, ungrouped_.toString(seconds / 3600), false);
    return locale_.toString(QTime(0, minutes, secs), format);
}

// Counts hours from zero even below a day, so no AM/PM marker appears: 3725 seconds are 01:02:05
// in an HH:mm:ss locale.
QString LocaleFormats::duration(qint64 seconds) const {
    seconds = std::max<qint64>(0, seconds);
    const QString format = hoursFormat(countedPieces_, ungrouped_.toString(seconds / 3600), true);
    return locale_.toString(QTime(0, int(seconds / 60 % 60), int(seconds % 60)), format);
}

QString LocaleFormats::shortDate(const QDate& date) const {
    return locale_.toString(date, QLocale::ShortFormat);
}

QString LocaleFormats::currency(double amount) const {
    return grouped_.toCurrencyString(amount, currencySymbol_, 2);
}

QString LocaleFormats::standardNumber(double value) const {
    return grouped_.toString(value, 'f', 2);
}

// Writes the fewest decimals that read back as the same value, without an exponent: 2.0 gives "2"
// and 0.1 gives "0.1".
QString LocaleFormats::generalNumber(double value) const {
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}
