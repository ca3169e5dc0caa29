/*
 * Pins down the texts LocaleFormats makes for times, durations, dates, amounts and numbers. The
 * locales are built explicitly, so the results do not depend on the settings of the machine. Clock
 * times and durations have a table each, because they part ways under 12-hour formats: 25 seconds
 * is a length of 00:00:25 there, while as a clock time it would lie just after 12 AM. A further
 * test ties the two together for 24-hour locales.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "platform/locale_formats.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale korean(QLocale::Korean, QLocale::SouthKorea);

// Seconds for a time that may exceed a day: hms(27, 15, 5) is 97200 + 900 + 5 = 98105.
constexpr qint64 hms(qint64 hours, qint64 minutes, qint64 seconds) {
    return hours * 3600 + minutes * 60 + seconds;
}

// One row: seconds counted from midnight and the exact text expected for them.
struct LongTimeCase {
    const char* name;
    QLocale locale;
    qint64 seconds;
    QString shown;
};

ROW_PRINTS_ITS_NAME(LongTimeCase)

class LongTime : public testing::TestWithParam<LongTimeCase> {};

TEST_P(LongTime, ShowsTheClockTimeWithoutTimeZone) {
    EXPECT_EQ(LocaleFormats(GetParam().locale).longTime(GetParam().seconds), GetParam().shown);
}

// Hours run on past 24 instead of wrapping to the next day, and from there AM or PM has no meaning
// and is dropped, wherever the locale puts it. 32770 seconds lies just above 32767, the largest
// signed 16-bit value, and is 9 x 3600 + 6 x 60 + 10, so 09:06:10.
INSTANTIATE_TEST_SUITE_P(
    Locales, LongTime,
    testing::Values(
        LongTimeCase{"GermanZero", german, 0, QStringLiteral("00:00:00")},
        LongTimeCase{"GermanOneMinute", german, 65, QStringLiteral("00:01:05")},
        LongTimeCase{"GermanEndOfDay", german, hms(23, 59, 59), QStringLiteral("23:59:59")},
        LongTimeCase{"GermanPastADay", german, hms(27, 15, 5), QStringLiteral("27:15:05")},
        LongTimeCase{"GermanPastTheOld16BitEnd", german, 32770, QStringLiteral("09:06:10")},
        LongTimeCase{"GermanManyDays", german, hms(1234, 0, 0), QStringLiteral("1234:00:00")},
        LongTimeCase{"UsMidnight", usEnglish, 65, QStringLiteral("12:01:05 AM")},
        LongTimeCase{"UsAfternoon", usEnglish, hms(13, 0, 0), QStringLiteral("1:00:00 PM")},
        LongTimeCase{"UsPastADayDropsAmPm", usEnglish, hms(27, 15, 5), QStringLiteral("27:15:05")},
        LongTimeCase{"KoreanPastADayDropsLeadingAmPm", korean, hms(27, 15, 5),
                     QStringLiteral("27시 15분 5초")}),
    testing::PrintToStringParamName());

// Same shape as LongTimeCase, but the seconds are a length of time, so 13 hours is 13:00:00 under
// a US locale too.
struct DurationCase {
    const char* name;
    QLocale locale;
    qint64 seconds;
    QString shown;
};

ROW_PRINTS_ITS_NAME(DurationCase)

class Duration : public testing::TestWithParam<DurationCase> {};

TEST_P(Duration, ShowsALengthOfTimeNeverATimeOfDay) {
    EXPECT_EQ(LocaleFormats(GetParam().locale).duration(GetParam().seconds), GetParam().shown);
}

const QLocale british(QLocale::English, QLocale::UnitedKingdom);
const QLocale finnish(QLocale::Finnish, QLocale::Finland);

// The locale keeps its separators and its number of digits, as the Finnish 0.00.25 shows. When a
// 12-hour format is turned into a 24-hour one, the hour gets two digits. A negative length is
// shown as zero.
INSTANTIATE_TEST_SUITE_P(
    Locales, Duration,
    testing::Values(
        // A 24-hour format gives the same text as its clock time.
        DurationCase{"GermanSeconds", german, 25, QStringLiteral("00:00:25")},
        DurationCase{"GermanPastADay", german, hms(27, 15, 5), QStringLiteral("27:15:05")},
        DurationCase{"BritishSeconds", british, 25, QStringLiteral("00:00:25")},
        DurationCase{"FinnishKeepsItsOneDigitHour", finnish, 25, QStringLiteral("0.00.25")},
        // A 12-hour format loses AM/PM and counts hours from zero.
        DurationCase{"UsSeconds", usEnglish, 25, QStringLiteral("00:00:25")},
        DurationCase{"UsThirteenHours", usEnglish, hms(13, 0, 0), QStringLiteral("13:00:00")},
        DurationCase{"UsPastADay", usEnglish, hms(27, 15, 5), QStringLiteral("27:15:05")},
        DurationCase{"KoreanSeconds", korean, 25, QStringLiteral("00시 0분 25초")},
        DurationCase{"NegativeIsZero", german, -5, QStringLiteral("00:00:00")}),
    testing::PrintToStringParamName());

// The values include zero and a one-digit hour, where padding could differ, and the last second of
// a day. Locale and seconds are printed on failure, as the loops share one check.
TEST(LocaleFormats, DurationAndClockTimeAgreeUnderEveryTwentyFourHourLocale) {
    for (const QLocale& locale :
         {german, british, finnish, QLocale(QLocale::French, QLocale::France)})
        for (const qint64 seconds : {qint64(0), qint64(25), hms(9, 6, 10), hms(23, 59, 59)})
            EXPECT_EQ(LocaleFormats(locale).duration(seconds),
                      LocaleFormats(locale).longTime(seconds))
                << locale.name().toStdString() << " " << seconds;
}

TEST(LocaleFormats, ShortDateFollowsTheLocale) {
    // Both locales give a two-digit year; day and month order, padding and separators differ.
    EXPECT_EQ(LocaleFormats(german).shortDate(QDate(1995, 5, 1)), QStringLiteral("01.05.95"));
    EXPECT_EQ(LocaleFormats(usEnglish).shortDate(QDate(1995, 5, 1)), QStringLiteral("5/1/95"));
}

TEST(LocaleFormats, CurrencyHasTwoDecimalsAndGroupedThousands) {
    const LocaleFormats germanFormats(german);
    // Rounds to the nearest cent, so 39.816 becomes 39,82. The gap before the euro sign is a
    // no-break space, and an ordinary space in its place would not compare equal.
    EXPECT_EQ(germanFormats.currency(39.816), QStringLiteral("39,82\u00A0€"));
    EXPECT_EQ(germanFormats.currency(12.936), QStringLiteral("12,94\u00A0€"));
    EXPECT_EQ(germanFormats.currency(0), QStringLiteral("0,00\u00A0€"));
    EXPECT_EQ(germanFormats.currency(1234.5), QStringLiteral("1.234,50\u00A0€"));
    const LocaleFormats usFormats(usEnglish);
    EXPECT_EQ(usFormats.currency(26.88), QStringLiteral("$26.88"));
    EXPECT_EQ(usFormats.currency(1234.5), QStringLiteral("$1,234.50"));
}

TEST(LocaleFormats, StandardNumberIsGroupedEvenWhereTheLocaleOmitsGroups) {
    EXPECT_EQ(LocaleFormats(german).standardNumber(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(LocaleFormats(usEnglish).standardNumber(0.6636), QStringLiteral("0.66"));
    // The C locale normally writes numbers without group separators, so these commas show that
    // grouping is switched on explicitly.
    EXPECT_EQ(LocaleFormats(QLocale::c()).standardNumber(1234567), QStringLiteral("1,234,567.00"));
}

// Neither groups nor a decimal comma appear even in German, and a whole number gets no decimals:
// 35065 stays "35065". The large value would show an exponent or lost digits if it were formatted
// with too little precision.
TEST(LocaleFormats, GeneralNumberIsPlainWithADotInEveryLocale) {
    const LocaleFormats germanFormats(german);
    EXPECT_EQ(germanFormats.generalNumber(46013.5), QStringLiteral("46013.5"));
    EXPECT_EQ(germanFormats.generalNumber(35065), QStringLiteral("35065"));
    EXPECT_EQ(LocaleFormats(usEnglish).generalNumber(1234567.25), QStringLiteral("1234567.25"));
}

} // namespace
