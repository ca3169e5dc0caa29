/*
 * Checks how single journal fields are read: clock times into seconds, amounts into hundredths,
 * and dates into calendar days. Each table row gives a text and the reader's locale, which often
 * differs from the one that wrote the text. A field that cannot be read with certainty must give
 * nothing instead of a guess. Dates take two steps: dateNumbers splits the text, then dateInOrder
 * applies an order of day, month and year and turns two-digit years into full ones.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/journal_fields.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
const QLocale swiss(QLocale::German, QLocale::Switzerland);

// Shared by the time and the amount tables. The locale is the reader's, and an empty expected
// value means that the text must be refused.
struct FieldCase {
    const char* name;
    QLocale locale;
    QString text;
    std::optional<qint64> expected;
};

// PrintToStringParamName makes the test names out of the printed rows, so row names must be unique
// within a table and hold only letters, digits and underscores.
ROW_PRINTS_ITS_NAME(FieldCase)

constexpr qint64 hms(qint64 hours, qint64 minutes, qint64 seconds) {
    // Hours may pass 23: 27:15:05 is 97200 + 900 + 5 = 98105 seconds.
    return hours * 3600 + minutes * 60 + seconds;
}

class ClockSeconds : public testing::TestWithParam<FieldCase> {};

TEST_P(ClockSeconds, ReadsTheTimeOrNothing) {
    EXPECT_EQ(JournalFieldReader(GetParam().locale).clockSeconds(GetParam().text),
              GetParam().expected);
}

// Without a half-day marker the hours have no upper limit here, because the fields also hold
// durations. With a marker they run from 1 to 12, so 12:01:05 AM is 65 seconds and 13:00:00 PM is
// refused. Markers and the words between the numbers are understood whatever the reader's locale.
// There must be exactly three numbers, and minutes stop at 59.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockSeconds,
    testing::Values(
        FieldCase{"German", german, QStringLiteral("07:05:09"), hms(7, 5, 9)},
        FieldCase{"PastADay", german, QStringLiteral("27:15:05"), hms(27, 15, 5)},
        FieldCase{"ManyDays", german, QStringLiteral("1234:00:00"), hms(1234, 0, 0)},
        FieldCase{"UsMidnightHour", usEnglish, QStringLiteral("12:01:05 AM"), hms(0, 1, 5)},
        FieldCase{"UsNoon", usEnglish, QStringLiteral("12:00:00 PM"), hms(12, 0, 0)},
        FieldCase{"UsEvening", usEnglish, QStringLiteral("11:59:59 PM"), hms(23, 59, 59)},
        FieldCase{"UsTimeReadInGerman", german, QStringLiteral("1:00:00 PM"), hms(13, 0, 0)},
        FieldCase{"GermanTimeReadInUs", usEnglish, QStringLiteral("23:59:59"), hms(23, 59, 59)},
        FieldCase{"Korean", korean, QStringLiteral("오후 11시 59분 59초"), hms(23, 59, 59)},
        FieldCase{"KoreanPastADay", korean, QStringLiteral("27시 15분 5초"), hms(27, 15, 5)},
        FieldCase{"JapaneseReadInGerman", german, QStringLiteral("0時01分05秒"), hms(0, 1, 5)},
        FieldCase{"FinnishDots", german, QStringLiteral("0.01.05"), hms(0, 1, 5)},
        FieldCase{"BlanksAround", german, QStringLiteral(" 00:05:00 "), hms(0, 5, 0)},
        FieldCase{"SixtyMinutes", german, QStringLiteral("00:60:00"), std::nullopt},
        FieldCase{"ThirteenPm", usEnglish, QStringLiteral("13:00:00 PM"), std::nullopt},
        FieldCase{"TwoNumbers", german, QStringLiteral("12:30"), std::nullopt},
        FieldCase{"FourNumbers", german, QStringLiteral("1:02:03:04"), std::nullopt},
        FieldCase{"Words", german, QStringLiteral("about 1:02:03"), std::nullopt},
        FieldCase{"Empty", german, QString(), std::nullopt}),
    testing::PrintToStringParamName());

class MoneyHundredths : public testing::TestWithParam<FieldCase> {};

// If a text has two different marks, the later one is the decimal mark, so "1.234,56" and
// "1,234.56" are both 123456 in German and in US English. One mark followed by one or two digits
// is a decimal mark too.
TEST_P(MoneyHundredths, ReadsTheAmountOrNothing) {
    EXPECT_EQ(JournalFieldReader(GetParam().locale).moneyHundredths(GetParam().text),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyHundredths,
    testing::Values(
        FieldCase{"GermanEuro", german, QStringLiteral("1.234,56\u00A0€"), 123456},
        FieldCase{"UsDollar", usEnglish, QStringLiteral("$1,234.56"), 123456},
        FieldCase{"UsDollarReadInGerman", german, QStringLiteral("$1,234.56"), 123456},
        FieldCase{"GermanEuroReadInUs", usEnglish, QStringLiteral("1.234,56 €"), 123456},
        FieldCase{"OldMarks", german, QStringLiteral("12,50 DM"), 1250},
        FieldCase{"SwissApostrophe", swiss, QStringLiteral("1’234.50 CHF"), 123450},
        FieldCase{"SwissFrancsBefore", german, QStringLiteral("Fr. 1'234.50"), 123450},
        FieldCase{"FrenchBlanks", german, QStringLiteral("1\u202F234,50 €"), 123450},
        FieldCase{"DutchSymbolFirst", german, QStringLiteral("€ 3,20"), 320},
        FieldCase{"IndianLakh", usEnglish, QStringLiteral("₹1,23,456.78"), 12345678},
        FieldCase{"KoreanWon", korean, QStringLiteral("₩1,234.50"), 123450},
        FieldCase{"Plain", german, QStringLiteral("26.88"), 2688},
        FieldCase{"Whole", german, QStringLiteral("26"), 2600},
        FieldCase{"OneDecimal", german, QStringLiteral("12,5"), 1250},
        FieldCase{"ThirdDecimalRoundsUp", usEnglish, QStringLiteral("0.125"), 13},
        FieldCase{"NegativeInParentheses", usEnglish, QStringLiteral("($3.20)"), -320},
        FieldCase{"NegativeSign", german, QStringLiteral("-3,20 €"), -320},
        FieldCase{"NegativeMinusSign", german, QStringLiteral("−3,20 €"), -320},
        FieldCase{"ThreeDigitsGroupInGerman", german, QStringLiteral("1.234"), 123400},
        FieldCase{"ThreeDigitsDecimalInUs", usEnglish, QStringLiteral("1.234"), 123},
        FieldCase{"ThreeDigitsUnknownToTheLocale", swiss, QStringLiteral("1,234"), std::nullopt},
        FieldCase{"GroupsOfFour", usEnglish, QStringLiteral("1,2345.00"), std::nullopt},
        FieldCase{"TwoDecimalPoints", usEnglish, QStringLiteral("1.2.3"), std::nullopt},
        FieldCase{"TwoSigns", usEnglish, QStringLiteral("-(3.20)"), std::nullopt},
        FieldCase{"Letters", german, QStringLiteral("abc"), std::nullopt},
        FieldCase{"LettersInside", german, QStringLiteral("12x50"), std::nullopt},
        FieldCase{"LongWord", german, QStringLiteral("Betrag 12,50"), std::nullopt},
        FieldCase{"Empty", german, QString(), std::nullopt}),
    testing::PrintToStringParamName());

// The order is the one the caller asks for, which the text itself can overrule. A null expected
// date means that the text must be refused.
struct DateCase {
    const char* name;
    QString text;
    DateOrder order;
    QDate expected;
};

ROW_PRINTS_ITS_NAME(DateCase)

class DateNumbersInOrder : public testing::TestWithParam<DateCase> {};

// Takes the place of today's date, so the years that two digits can mean do not move with the real
// calendar. For 2026 they run from 1937 to 2036.
const QDate christmas2026(2026, 12, 24);

// Read with a German reader, which knows the English month names as well.
TEST_P(DateNumbersInOrder, GivesTheDateOrNothing) {
    const std::optional<DateNumbers> numbers =
        JournalFieldReader(german).dateNumbers(GetParam().text);
    // Both kinds of refusal end as a null date: text that does not split into date numbers, and
    // numbers that make no date in this order.
    const QDate date = numbers ? dateInOrder(*numbers, GetParam().order, christmas2026) : QDate();
    EXPECT_EQ(date, GetParam().expected);
}

// A four-digit year in front or a month name settles the places whatever order is asked for. A
// two-digit year in front is accepted only with ShortYearMonthDay. Two digits reach ten years
// ahead of the reference date, so 36 is 2036 and 37 is 1937; four-digit years outside that window
// are refused. Impossible days are not carried over: 31.02.26 does not become a day in March, and
// 12/13/26 asked for day first is not swapped.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateNumbersInOrder,
    testing::Values(
        DateCase{"German", QStringLiteral("24.12.26"), DateOrder::DayMonthYear,
                 QDate(2026, 12, 24)},
        DateCase{"GermanFourDigits", QStringLiteral("24.12.2026"), DateOrder::DayMonthYear,
                 QDate(2026, 12, 24)},
        DateCase{"Us", QStringLiteral("12/4/26"), DateOrder::MonthDayYear, QDate(2026, 12, 4)},
        DateCase{"Iso", QStringLiteral("2026-12-04"), DateOrder::YearMonthDay, QDate(2026, 12, 4)},
        DateCase{"IsoWhateverTheOrderAskedFor", QStringLiteral("2026-12-04"),
                 DateOrder::MonthDayYear, QDate(2026, 12, 4)},
        DateCase{"Korean", QStringLiteral("26. 12. 4."), DateOrder::ShortYearMonthDay,
                 QDate(2026, 12, 4)},
        DateCase{"Hungarian", QStringLiteral("2026. 12. 04."), DateOrder::YearMonthDay,
                 QDate(2026, 12, 4)},
        DateCase{"BulgarianYearWord", QStringLiteral("25.12.26 г."), DateOrder::DayMonthYear,
                 QDate(2026, 12, 25)},
        DateCase{"CLocaleMonthName", QStringLiteral("25 Dec 2026"), DateOrder::MonthDayYear,
                 QDate(2026, 12, 25)},
        DateCase{"EnglishMonthFirst", QStringLiteral("Dec 25, 2026"), DateOrder::DayMonthYear,
                 QDate(2026, 12, 25)},
        DateCase{"GermanMonthName", QStringLiteral("24. Dez. 26"), DateOrder::MonthDayYear,
                 QDate(2026, 12, 24)},
        DateCase{"YearFirstMonthName", QStringLiteral("2026 Dec 25"), DateOrder::DayMonthYear,
                 QDate(2026, 12, 25)},
        DateCase{"UnknownMonthName", QStringLiteral("25 Foo 2026"), DateOrder::DayMonthYear,
                 QDate()},
        DateCase{"TwoMonthNames", QStringLiteral("Dec Dec 2026"), DateOrder::DayMonthYear, QDate()},
        DateCase{"TwoDigitYearOfToday", QStringLiteral("25.12.26"), DateOrder::DayMonthYear,
                 QDate(2026, 12, 25)},
        // A clock set a month ahead wrote it; it is next year's, not 1927's.
        DateCase{"TwoDigitYearJustAhead", QStringLiteral("01.01.27"), DateOrder::DayMonthYear,
                 QDate(2027, 1, 1)},
        DateCase{"TwoDigitYearTenAhead", QStringLiteral("01.01.36"), DateOrder::DayMonthYear,
                 QDate(2036, 1, 1)},
        DateCase{"TwoDigitYearElevenAheadIsLastCentury", QStringLiteral("01.01.37"),
                 DateOrder::DayMonthYear, QDate(1937, 1, 1)},
        DateCase{"FourDigitYearBeforeTheWindow", QStringLiteral("01.01.1936"),
                 DateOrder::DayMonthYear, QDate()},
        DateCase{"FourDigitYearAfterTheWindow", QStringLiteral("01.01.2037"),
                 DateOrder::DayMonthYear, QDate()},
        DateCase{"TwoDigitYearFirstOnlyWhereTheLocaleWritesIt", QStringLiteral("26-12-04"),
                 DateOrder::YearMonthDay, QDate()},
        DateCase{"NinetiesYear", QStringLiteral("01.05.95"), DateOrder::DayMonthYear,
                 QDate(1995, 5, 1)},
        DateCase{"NoSuchDay", QStringLiteral("31.02.26"), DateOrder::DayMonthYear, QDate()},
        DateCase{"MonthThirteen", QStringLiteral("12/13/26"), DateOrder::DayMonthYear, QDate()},
        DateCase{"ThreeDigitYear", QStringLiteral("1.5.995"), DateOrder::DayMonthYear, QDate()},
        DateCase{"TwoNumbers", QStringLiteral("24.12"), DateOrder::DayMonthYear, QDate()},
        DateCase{"LongWordAfter", QStringLiteral("24.12.26 Montag"), DateOrder::DayMonthYear,
                 QDate()},
        DateCase{"OddSeparator", QStringLiteral("24:12:26"), DateOrder::DayMonthYear, QDate()}),
    testing::PrintToStringParamName());

TEST(DateOrders, TheLocalesOwnOrderComesFirst) {
    // The other orders stay in the list behind the locale's own, so a file written elsewhere can
    // still be tried against them.
    EXPECT_EQ(dateOrdersFor(german),
              (QList<DateOrder>{DateOrder::DayMonthYear, DateOrder::MonthDayYear,
                                DateOrder::YearMonthDay}));
    EXPECT_EQ(dateOrdersFor(usEnglish).front(), DateOrder::MonthDayYear);
    // Korean short dates begin with a two-digit year, which needs an order of its own.
    EXPECT_EQ(dateOrdersFor(korean).front(), DateOrder::ShortYearMonthDay);
    EXPECT_EQ(dateOrdersFor(QLocale(u"ja_JP")).front(), DateOrder::YearMonthDay);
}

TEST(PlainDigits, ArabicAndPersianDigitsAndMarksBecomeAscii) {
    // Arabic has its own thousands and decimal marks. They become comma and point, so the amount
    // can then be read like a US one.
    EXPECT_EQ(withPlainDigits(u"١٬٢٣٤٫٥٠"), QStringLiteral("1,234.50"));
    // Persian digits have other code points than the Arabic ones above, although several look
    // alike.
    EXPECT_EQ(withPlainDigits(u"۲۰۲۶/۱۲/۴"), QStringLiteral("2026/12/4"));
    // U+061C is an invisible mark for writing direction. It is dropped, since otherwise the minus
    // would not be the first character.
    EXPECT_EQ(withPlainDigits(u"\u061C-3"), QStringLiteral("-3"));
}

} // namespace
