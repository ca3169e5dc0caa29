#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QStringView>
#include <optional>

// Readers of the fields of a journal line. Each field was written in the
// locale of its day, which need not be today's: every reader tries the given
// locale's form first and then the common forms, and gives nothing rather than
// a guess where a text cannot be read.

// The order of day, month and year in a numeric date. A year comes first with
// four digits (ISO, "2026/12/24"), or with two only where the locale writes it
// so ("26. 12. 24.").
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay, ShortYearMonthDay };

// The years a two-digit year stands for: the hundred years from 89 before
// today's year to 10 after it, so that a clock set ahead by mistake still
// reads its own lines. A date of any other year is no journal's.
int yearOfTwoDigits(int twoDigits, const QDate& today);
bool isInYearWindow(int year, const QDate& today);

// The dates a journal can hold, both ends included; an invalid end is open.
// They choose between the readings of a date, never move one.
struct DateBounds {
    QDate earliest;
    QDate latest;

    bool contains(const QDate& date) const;
};

// The three numbers of a numeric date ("24.12.2026", "12/24/26", "2026-12-24",
// "26. 12. 24.", "25.12.26 г."), with the count of digits of each. Where the
// text itself settles the order (a four-digit year first, a month by name),
// that order comes with them.
struct DateNumbers {
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    std::optional<DateOrder> fixedOrder;
};

std::optional<DateNumbers> splitDateNumbers(QStringView text);

// The orders to try, the locale's own short date order first.
QList<DateOrder> dateOrdersFor(const QLocale& locale);

// The date that the numbers give in that order (or in their own fixed
// order), or an invalid date, also for a year outside the window around
// today (yearOfTwoDigits). Whether the date lies within a file's bounds is
// the caller's to judge.
QDate dateInOrder(const DateNumbers& numbers, DateOrder order, const QDate& today);
// The same with today's year, for a caller that reads many dates.
QDate dateInYearWindow(const DateNumbers& numbers, DateOrder order, int thisYear);

// Readers of the time and money fields in one locale's forms and the common
// ones. Made once for a locale, since the locale's texts are looked up here.
class JournalFieldReader {
public:
    explicit JournalFieldReader(const QLocale& locale);

    // The numbers of a date: a numeric one (splitDateNumbers), or one with
    // the month by name in English or in the locale ("25 Dec 2026", the C
    // locale's short date; "Dec 25, 2026"; "25. Dez. 26").
    std::optional<DateNumbers> dateNumbers(QStringView text) const;

    // A clock time or a duration, as seconds: "7:05:09", "27:15:05" (hours go on
    // past a day), "12:01:05 AM", "1:00:00 PM", "27시 15분 5초". Nothing for any
    // other text, for minutes or seconds of 60 or more, and, with a half-day
    // marker, for hours outside 1 to 12.
    std::optional<qint64> clockSeconds(QStringView text) const;

    // An amount of money in hundredths, rounded half away from zero beyond two
    // decimals: "1.234,56 €", "$1,234.56", "1'234.50 Fr.", "1 234,56", "12,5",
    // "-3.20", "(3.20)" (the caller judges whether a negative amount may be). A single separator
    // followed by exactly three digits
    // ("1.234") is a thousands separator or a decimal point as the locale says;
    // where the locale uses that character for neither, the amount is not read.
    std::optional<qint64> moneyHundredths(QStringView text) const;

private:
    struct MonthName {
        QString name;
        int month = 0;
    };
    static QList<MonthName> monthNamesOf(const QLocale& locale);
    std::optional<DateNumbers> namedMonthDate(QStringView text) const;

    QList<MonthName> monthNames_;
    QString amText_;
    QString pmText_;
    QString timeLetters_; // letters allowed between the numbers of a time
    QString currencySymbol_;
    QString currencyCode_;
    QChar decimalPoint_;
    QChar groupSeparator_;
};

// The text with other scripts' digits as ASCII digits, the Arabic decimal and
// thousands marks as "." and ",", and the marks of writing direction taken out.
QString withPlainDigits(QStringView text);
