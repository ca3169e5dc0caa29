#include "journal/journal_fields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Blanks of every kind that a locale puts into dates, times and amounts.
bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) ||
           c == QChar(0x200B);
}

bool isDateSeparator(QChar c) {
    return c == u'.' || c == u'/' || c == u'-' || isBlank(c);
}

// The first numbers of a run of digits, as long as the run is short enough to be a field.
struct DigitRun {
    qsizetype start = 0;
    qsizetype length = 0;
    int value = 0;
};

// The runs of digits of a short field; a field with more than four runs, or a
// run longer than `longest`, gives none.
struct DigitRuns {
    static constexpr int capacity = 4;
    DigitRun runs[capacity];
    int count = 0;

    const DigitRun& operator[](int i) const { return runs[i]; }
    int size() const { return count; }
};

DigitRuns digitRuns(QStringView text, int longest) {
    DigitRuns found;
    for (qsizetype i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        if (found.count == DigitRuns::capacity)
            return {};
        DigitRun& run = found.runs[found.count++];
        run = DigitRun{i, 0, 0};
        while (i < text.size() && isDigit(text[i])) {
            if (++run.length > longest)
                return {};
            run.value = run.value * 10 + (text[i].unicode() - u'0');
            ++i;
        }
    }
    return found;
}

DateOrder orderOfFormat(const QString& format) {
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    const qsizetype year = format.indexOf(u'y');
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        return format.mid(year, 4) == QStringLiteral("yyyy") ? DateOrder::YearMonthDay
                                                             : DateOrder::ShortYearMonthDay;
    if (month >= 0 && day >= 0 && month < day)
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

bool startsWithText(QStringView text, QStringView marker) {
    return !marker.isEmpty() && text.startsWith(marker, Qt::CaseInsensitive);
}

bool endsWithText(QStringView text, QStringView marker) {
    return !marker.isEmpty() && text.endsWith(marker, Qt::CaseInsensitive);
}

enum class HalfDay { None, Am, Pm };

// Takes a half-day marker off the start or the end of the text.
bool takeMarker(QStringView& text, QStringView marker) {
    if (startsWithText(text, marker)) {
        text = text.mid(marker.size()).trimmed();
        return true;
    }
    if (endsWithText(text, marker)) {
        text = text.chopped(marker.size()).trimmed();
        return true;
    }
    return false;
}

struct HalfDayMarker {
    QString text;
    HalfDay half = HalfDay::None;
};

// The half-day markers of every locale Qt knows ("ص" and "م" in Arabic), the
// longest first; one that means morning in one locale and afternoon in
// another is left out. Made once: a journal may hold lines of any locale.
const QList<HalfDayMarker>& everyLocalesMarkers() {
    static const QList<HalfDayMarker> markers = [] {
        QHash<QString, HalfDay> found;
        const auto add = [&found](const QString& marker, HalfDay half) {
            const QString text = withPlainDigits(marker).trimmed().toCaseFolded();
            if (text.isEmpty() || std::any_of(text.begin(), text.end(), isDigit))
                return;
            const auto known = found.constFind(text);
            found.insert(text, known == found.cend() || *known == half ? half : HalfDay::None);
        };
        for (const QLocale& locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            add(locale.amText(), HalfDay::Am);
            add(locale.pmText(), HalfDay::Pm);
        }
        QList<HalfDayMarker> list;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (it.value() != HalfDay::None)
                list.append({it.key(), it.value()});
        }
        std::sort(list.begin(), list.end(), [](const HalfDayMarker& a, const HalfDayMarker& b) {
            return a.text.size() != b.text.size() ? a.text.size() > b.text.size() : a.text < b.text;
        });
        return list;
    }();
    return markers;
}

// Takes another locale's marker off the text where it stands apart from the
// rest, by a blank or right beside the numbers ("오후 11시", "下午11:59:59"):
// a word that only ends like a marker is no marker.
HalfDay takeOtherLocalesHalfDay(QStringView& text) {
    const auto apart = [](QChar beside) { return isBlank(beside) || isDigit(beside); };
    for (const HalfDayMarker& marker : everyLocalesMarkers()) {
        const qsizetype size = marker.text.size();
        if (text.size() <= size)
            continue;
        QStringView rest;
        if (startsWithText(text, marker.text) && apart(text[size]))
            rest = text.mid(size).trimmed();
        else if (endsWithText(text, marker.text) && apart(text[text.size() - size - 1]))
            rest = text.chopped(size).trimmed();
        if (!rest.isEmpty() && (isDigit(rest.front()) || isDigit(rest.back()))) {
            text = rest;
            return marker.half;
        }
    }
    return HalfDay::None;
}

// Takes a half-day marker off the start or the end of the text.
HalfDay takeHalfDay(QStringView& text, QStringView amText, QStringView pmText) {
    // What is left of a time zone that the format put in brackets or after a comma.
    while (!text.isEmpty() && QStringView(u",()[]").contains(text.back()))
        text = text.chopped(1).trimmed();
    if (text.isEmpty() || (isDigit(text.front()) && isDigit(text.back())))
        return HalfDay::None;
    if (takeMarker(text, amText) || takeMarker(text, u"a.m.") || takeMarker(text, u"AM"))
        return HalfDay::Am;
    if (takeMarker(text, pmText) || takeMarker(text, u"p.m.") || takeMarker(text, u"PM"))
        return HalfDay::Pm;
    return takeOtherLocalesHalfDay(text);
}

// Letters that the locale writes between the numbers of a time ("시", "h"),
// and those of the common East Asian forms.
QString timeFormatLetters(const QLocale& locale) {
    QString letters = QStringLiteral("時分秒시분초");
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == u'\'')
            quoted = !quoted;
        else if ((c.isLetter() || c.isMark()) &&
                 (quoted || !QStringView(u"hHmsaApPtz").contains(c)))
            letters += c;
    }
    return letters;
}

// The letters of every locale's time format, made once: a journal may hold
// lines of any locale ("23 h 59 min 59 s", "kl. 23:59:59").
const QString& everyLocalesTimeLetters() {
    static const QString letters = [] {
        QString all;
        for (const QLocale& locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            for (const QChar c : timeFormatLetters(locale)) {
                if (!all.contains(c))
                    all += c;
            }
        }
        return all;
    }();
    return letters;
}

bool isCurrencySign(QChar c) {
    return c.category() == QChar::Symbol_Currency;
}

// The length of a short word of letters, with a dot after it, at the start or the
// end of the text; 0 where there is none or it is too long for a currency symbol.
qsizetype symbolLetters(QStringView text, bool atStart) {
    constexpr qsizetype longestSymbol = 4;
    qsizetype letters = 0;
    qsizetype length = 0;
    if (atStart) {
        while (length < text.size() && (text[length].isLetter() || text[length].isMark()))
            ++length;
        letters = length;
        if (letters > 0 && length < text.size() && text[length] == u'.')
            ++length;
    } else {
        if (text.endsWith(u'.'))
            ++length;
        while (length < text.size() && (text[text.size() - 1 - length].isLetter() ||
                                        text[text.size() - 1 - length].isMark())) {
            ++length;
            ++letters;
        }
        if (letters == 0)
            length = 0;
    }
    return letters > longestSymbol ? 0 : length;
}

struct SignedText {
    QStringView digits;
    bool negative = false;
};

// Takes the sign, the currency symbol and the blanks off an amount.
std::optional<SignedText> numberPart(QStringView text, const QString& currencySymbol,
                                     const QString& currencyCode) {
    SignedText result;
    text = text.trimmed();
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        result.negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const QStringView symbols[] = {currencySymbol, currencyCode};
    bool changed = true;
    while (changed && !text.isEmpty()) {
        changed = false;
        for (const QStringView symbol : symbols) {
            if (startsWithText(text, symbol)) {
                text = text.mid(symbol.size());
                changed = true;
            } else if (endsWithText(text, symbol)) {
                text.chop(symbol.size());
                changed = true;
            }
        }
        const QChar minus[] = {u'-', QChar(0x2212)};
        for (const QChar sign : minus) {
            if (text.startsWith(sign) || text.endsWith(sign)) {
                if (result.negative)
                    return std::nullopt;
                result.negative = true;
                text = text.startsWith(sign) ? text.mid(1) : text.chopped(1);
                changed = true;
            }
        }
        while (!text.isEmpty() && (isBlank(text.front()) || isCurrencySign(text.front()))) {
            text = text.mid(1);
            changed = true;
        }
        while (!text.isEmpty() && (isBlank(text.back()) || isCurrencySign(text.back()))) {
            text.chop(1);
            changed = true;
        }
        // A symbol the locale does not know ("DM", "EUR", "Fr.", "kr").
        const qsizetype front = symbolLetters(text, true);
        const qsizetype back = symbolLetters(text, false);
        if (front > 0) {
            text = text.mid(front);
            changed = true;
        } else if (back > 0) {
            text.chop(back);
            changed = true;
        }
    }
    if (text.isEmpty() || !isDigit(text.front()) || !isDigit(text.back()))
        return std::nullopt;
    result.digits = text;
    return result;
}

bool isGroupOnly(QChar c) {
    return c == u'\'' || c == QChar(0x2019) || isBlank(c);
}

// The one character that separates the thousands of a whole number, a null
// character where there is none, or nothing where two kinds are mixed.
std::optional<QChar> groupSeparatorOf(QStringView whole) {
    QChar group;
    for (const QChar c : whole) {
        if (isDigit(c))
            continue;
        if (!group.isNull() && c != group)
            return std::nullopt;
        group = c;
    }
    return group;
}

// Every group after the first has two or three digits (three in most
// locales, two in the Indian grouping of lakhs), the last three.
bool groupsAreWellFormed(QStringView whole, QChar group) {
    qsizetype length = 0;
    bool first = true;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && whole[i] != group) {
            ++length;
            continue;
        }
        const bool isLast = i == whole.size();
        if (first ? (length < 1 || length > 3) : (length < 2 || length > 3))
            return false;
        if (isLast && length != 3)
            return false;
        first = false;
        length = 0;
    }
    return true;
}

// Hundredths of the whole (thousands separators passed over) and the decimal
// digits, rounded half away from zero.
std::optional<qint64> hundredthsOf(QStringView whole, QStringView decimals) {
    qint64 units = 0;
    for (const QChar c : whole) {
        if (!isDigit(c))
            continue;
        if (units > std::numeric_limits<qint64>::max() / 1000)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
    }
    qint64 fraction = 0;
    for (qsizetype i = 0; i < decimals.size(); ++i) {
        if (!isDigit(decimals[i]))
            return std::nullopt;
        if (i < 2)
            fraction = fraction * 10 + (decimals[i].unicode() - u'0');
    }
    if (decimals.size() == 1)
        fraction *= 10;
    if (decimals.size() > 2 && decimals[2] >= u'5')
        ++fraction;
    return units * 100 + fraction;
}

QChar firstOf(const QString& text) {
    return text.isEmpty() ? QChar() : text.front();
}

constexpr int yearsAhead = 10;

// The window around this year, for callers that have the year at hand.
int yearOfTwoDigitsIn(int twoDigits, int thisYear) {
    const int latest = thisYear + yearsAhead;
    int year = latest / 100 * 100 + twoDigits;
    if (year > latest)
        year -= 100;
    return year;
}

bool isInYearWindowOf(int year, int thisYear) {
    return year > thisYear + yearsAhead - 100 && year <= thisYear + yearsAhead;
}

// A short word after the numbers of a date, which some locales write ("25.12.26 г.").
QStringView withoutTrailingWord(QStringView text) {
    constexpr qsizetype longestWord = 3;
    qsizetype end = text.size();
    qsizetype letters = 0;
    while (end > 0 &&
           (text[end - 1] == u'.' || isBlank(text[end - 1]) || text[end - 1].isLetter())) {
        if (text[end - 1].isLetter())
            ++letters;
        --end;
    }
    if (letters == 0 || letters > longestWord || end == 0 || !isDigit(text[end - 1]))
        return text;
    return text.first(end);
}

// Vowel signs are marks, not letters, in many scripts' month names.
bool isWordCharacter(QChar c) {
    return c.isLetter() || c.isMark();
}

// A number or a word of a date with its month by name; a dot after a word
// ("Dez.") or after a number ("25.") belongs to no token.
struct DateToken {
    QString text;
    bool isNumber = false;
};

QList<DateToken> dateTokens(QStringView text) {
    constexpr int mostTokens = 3;
    QList<DateToken> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isBlank(c) || c == u'.' || c == u',' || c == u'-' || c == u'/') {
            ++i;
            continue;
        }
        const bool number = isDigit(c);
        if (!number && !isWordCharacter(c))
            return {};
        if (tokens.size() == mostTokens)
            return {};
        const qsizetype start = i;
        while (i < text.size() && (number ? isDigit(text[i]) : isWordCharacter(text[i])))
            ++i;
        if (number && i - start > 4)
            return {};
        tokens.append(DateToken{text.sliced(start, i - start).toString(), number});
    }
    return tokens;
}

} // namespace

// English names always, since the C locale writes them, and the locale's own.
QList<JournalFieldReader::MonthName> JournalFieldReader::monthNamesOf(const QLocale& locale) {
    QList<MonthName> names;
    const auto add = [&names](QString name, int month) {
        if (name.endsWith(u'.'))
            name.chop(1);
        if (!name.isEmpty())
            names.append({name, month});
    };
    for (const QLocale& from : {QLocale::c(), locale}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                add(from.monthName(month, type), month);
                add(from.standaloneMonthName(month, type), month);
            }
        }
    }
    return names;
}

bool DateBounds::contains(const QDate& date) const {
    return (!earliest.isValid() || date >= earliest) && (!latest.isValid() || date <= latest);
}

std::optional<DateNumbers> splitDateNumbers(QStringView text) {
    text = withoutTrailingWord(text.trimmed());
    if (text.endsWith(u'.'))
        text.chop(1);
    const DigitRuns runs = digitRuns(text, 4);
    if (runs.size() != 3 || runs[0].start != 0 || runs[2].start + runs[2].length != text.size())
        return std::nullopt;
    DateNumbers numbers;
    for (int i = 0; i < 3; ++i) {
        numbers.values[i] = runs[i].value;
        numbers.digits[i] = int(runs[i].length);
        if (i == 0)
            continue;
        const qsizetype gapStart = runs[i - 1].start + runs[i - 1].length;
        const QStringView gap = text.mid(gapStart, runs[i].start - gapStart);
        const QStringView mark = gap.trimmed();
        if (gap.isEmpty() || mark.size() > 1 || (mark.size() == 1 && !isDateSeparator(mark[0])))
            return std::nullopt;
        for (const QChar c : gap) {
            if (!isDateSeparator(c))
                return std::nullopt;
        }
    }
    // A four-digit year first can be read only one way.
    if (numbers.digits[0] == 4)
        numbers.fixedOrder = DateOrder::YearMonthDay;
    return numbers;
}

int yearOfTwoDigits(int twoDigits, const QDate& today) {
    return yearOfTwoDigitsIn(twoDigits, today.year());
}

bool isInYearWindow(int year, const QDate& today) {
    return isInYearWindowOf(year, today.year());
}

QList<DateOrder> dateOrdersFor(const QLocale& locale) {
    QList<DateOrder> orders{orderOfFormat(locale.dateFormat(QLocale::ShortFormat))};
    for (const DateOrder order :
         {DateOrder::DayMonthYear, DateOrder::MonthDayYear, DateOrder::YearMonthDay}) {
        if (!orders.contains(order))
            orders.append(order);
    }
    return orders;
}

QDate dateInOrder(const DateNumbers& numbers, DateOrder order, const QDate& today) {
    return dateInYearWindow(numbers, order, today.year());
}

QDate dateInYearWindow(const DateNumbers& numbers, DateOrder order, int thisYear) {
    int day = 0, month = 0, year = 0, yearDigits = 0, dayDigits = 0, monthDigits = 0;
    const auto take = [&](int yearAt, int monthAt, int dayAt) {
        year = numbers.values[yearAt];
        yearDigits = numbers.digits[yearAt];
        month = numbers.values[monthAt];
        monthDigits = numbers.digits[monthAt];
        day = numbers.values[dayAt];
        dayDigits = numbers.digits[dayAt];
    };
    switch (numbers.fixedOrder.value_or(order)) {
    case DateOrder::DayMonthYear:
        take(2, 1, 0);
        break;
    case DateOrder::MonthDayYear:
        take(2, 0, 1);
        break;
    case DateOrder::YearMonthDay:
        take(0, 1, 2);
        if (yearDigits != 4)
            return QDate();
        break;
    case DateOrder::ShortYearMonthDay:
        take(0, 1, 2);
        break;
    }
    if (dayDigits > 2 || monthDigits > 2 || (yearDigits != 2 && yearDigits != 4))
        return QDate();
    if (yearDigits == 2)
        year = yearOfTwoDigitsIn(year, thisYear);
    if (!isInYearWindowOf(year, thisYear))
        return QDate();
    return QDate(year, month, day);
}

JournalFieldReader::JournalFieldReader(const QLocale& locale)
    : monthNames_(monthNamesOf(locale)), amText_(locale.amText()), pmText_(locale.pmText()),
      timeLetters_(timeFormatLetters(locale) + everyLocalesTimeLetters()),
      currencySymbol_(locale.currencySymbol(QLocale::CurrencySymbol)),
      currencyCode_(locale.currencySymbol(QLocale::CurrencyIsoCode)),
      decimalPoint_(firstOf(withPlainDigits(locale.decimalPoint()))),
      groupSeparator_(firstOf(withPlainDigits(locale.groupSeparator()))) {}

std::optional<DateNumbers> JournalFieldReader::dateNumbers(QStringView text) const {
    if (std::optional<DateNumbers> numbers = splitDateNumbers(text))
        return numbers;
    return namedMonthDate(text);
}

// Two numbers and a month name: day, month and year ("25 Dec 2026"), month,
// day and year ("Dec 25, 2026") or a four-digit year first ("2026 Dec 25").
std::optional<DateNumbers> JournalFieldReader::namedMonthDate(QStringView text) const {
    const QList<DateToken> tokens = dateTokens(text);
    if (tokens.size() != 3)
        return std::nullopt;
    int monthAt = -1;
    int month = 0;
    for (int i = 0; i < 3; ++i) {
        if (tokens[i].isNumber)
            continue;
        if (monthAt >= 0)
            return std::nullopt;
        monthAt = i;
        for (const MonthName& name : monthNames_) {
            if (tokens[i].text.compare(name.name, Qt::CaseInsensitive) == 0) {
                month = name.month;
                break;
            }
        }
    }
    if (monthAt < 0 || month == 0)
        return std::nullopt;
    QList<DateToken> numbers = tokens;
    numbers.removeAt(monthAt);
    const bool yearFirst = monthAt > 0 && tokens[0].isNumber && tokens[0].text.size() == 4;
    const DateToken& dayToken = yearFirst ? numbers[1] : numbers[0];
    const DateToken& yearToken = yearFirst ? numbers[0] : numbers[1];
    DateNumbers date;
    date.values[0] = dayToken.text.toInt();
    date.digits[0] = int(dayToken.text.size());
    date.values[1] = month;
    date.digits[1] = 2;
    date.values[2] = yearToken.text.toInt();
    date.digits[2] = int(yearToken.text.size());
    date.fixedOrder = DateOrder::DayMonthYear;
    return date;
}

std::optional<qint64> JournalFieldReader::clockSeconds(QStringView text) const {
    text = text.trimmed();
    const HalfDay half = takeHalfDay(text, amText_, pmText_);
    // A short word after the numbers ("23:59:59 ч."), which no half-day marker was.
    text = withoutTrailingWord(text);
    const DigitRuns runs = digitRuns(text, 7);
    if (runs.size() != 3 || runs[1].length > 2 || runs[2].length > 2)
        return std::nullopt;
    for (const QChar c : text) {
        if (isDigit(c) || c == u':')
            continue; // the common case first
        if (c.isLetter() || c.isMark() ? !timeLetters_.contains(c) : c.isNumber())
            return std::nullopt;
    }
    for (int i = 1; i < 3; ++i) {
        if (runs[i].start == runs[i - 1].start + runs[i - 1].length)
            return std::nullopt;
    }
    qint64 hours = runs[0].value;
    const int minutes = runs[1].value;
    const int seconds = runs[2].value;
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    if (half != HalfDay::None) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        hours = hours % 12 + (half == HalfDay::Pm ? 12 : 0);
    }
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<qint64> JournalFieldReader::moneyHundredths(QStringView text) const {
    const std::optional<SignedText> part = numberPart(text, currencySymbol_, currencyCode_);
    if (!part)
        return std::nullopt;
    const QStringView digits = part->digits;

    int dots = 0;
    int commas = 0;
    int blanks = 0; // blanks and apostrophes, which only ever group
    for (const QChar c : digits) {
        if (isDigit(c))
            continue;
        if (c == u'.')
            ++dots;
        else if (c == u',')
            ++commas;
        else if (isGroupOnly(c))
            ++blanks;
        else
            return std::nullopt;
    }

    QStringView whole = digits;
    QStringView decimals;
    const qsizetype lastPoint = std::max(digits.lastIndexOf(u'.'), digits.lastIndexOf(u','));
    if (lastPoint >= 0) {
        const QChar point = digits[lastPoint];
        const bool pointOnce = (point == u'.' ? dots : commas) == 1;
        const qsizetype after = digits.size() - lastPoint - 1;
        bool isDecimal = false;
        if (dots > 0 && commas > 0)
            isDecimal = true; // the last of the two kinds is the decimal point
        else if (!pointOnce)
            isDecimal = false;
        else if (after != 3)
            isDecimal = true;
        else if (point == decimalPoint_)
            isDecimal = true;
        else if (point == groupSeparator_)
            isDecimal = false;
        else if (blanks > 0)
            isDecimal = true; // "1 234.567": the blanks group, so the point is decimal
        else
            return std::nullopt;
        if (isDecimal) {
            whole = digits.first(lastPoint);
            decimals = digits.mid(lastPoint + 1);
            if (decimals.isEmpty() || whole.isEmpty())
                return std::nullopt;
        }
    }
    const std::optional<QChar> group = groupSeparatorOf(whole);
    if (!group || (!group->isNull() && !groupsAreWellFormed(whole, *group)))
        return std::nullopt;
    const std::optional<qint64> amount = hundredthsOf(whole, decimals);
    if (!amount)
        return std::nullopt;
    return part->negative ? -*amount : *amount;
}

QString withPlainDigits(QStringView text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t code = c.unicode();
        // Digits beyond the first plane (Adlam, Chakma) come as surrogate pairs.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t wide = QChar::surrogateToUcs4(c, text[i + 1]);
            if (QChar::category(wide) == QChar::Number_DecimalDigit) {
                plain += QChar(u'0' + QChar::digitValue(wide));
            } else {
                plain += c;
                plain += text[i + 1];
            }
            ++i;
        } else if (code < 0x80) {
            plain += c;
        } else if (c.category() == QChar::Number_DecimalDigit) {
            plain += QChar(u'0' + c.digitValue());
        } else if (code == 0x066B) {
            plain += u'.';
        } else if (code == 0x066C) {
            plain += u',';
        } else if (!(code == 0x061C || code == 0x200E || code == 0x200F ||
                     (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))) {
            plain += c;
        }
    }
    return plain;
}
