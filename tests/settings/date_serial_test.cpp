/*
 * Checks how a date with a time of day becomes a serial text, and how such a text becomes a date
 * again. The whole part counts days from 30 December 1899, and the time of day follows as
 * decimals. Writer and reader are tested apart and then chained, and a separate reader for the
 * number at the start of a text is checked last.
 */
#include "settings/date_serial.h"
#include "settings/leading_number.h"

#include <gtest/gtest.h>

namespace {

TEST(DateSerial, WritesWholeDaysAndTheTimeOfDayAsFraction) {
    EXPECT_EQ(dateSerialText(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), QStringLiteral("0"));
    EXPECT_EQ(dateSerialText(QDateTime(QDate(2023, 3, 15), QTime(0, 0))), QStringLiteral("45000"));
    EXPECT_EQ(dateSerialText(QDateTime(QDate(2023, 3, 15), QTime(12, 0))),
              QStringLiteral("45000.5"));
    EXPECT_EQ(dateSerialText(QDateTime(QDate(2023, 3, 15), QTime(6, 0))),
              QStringLiteral("45000.25"));
    // The fraction is written behind the day number, not added to it: day -1 at 06:00 gives
    // "-1.25", where a plain sum would give -0.75.
    EXPECT_EQ(dateSerialText(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), QStringLiteral("-1.25"));
    // 86399999 of 86400000 milliseconds is 0.99999998843, cut here to ten decimals; rounding to
    // fewer than eight would reach the next day.
    EXPECT_EQ(dateSerialText(QDateTime(QDate(2023, 3, 15), QTime(23, 59, 59, 999))),
              QStringLiteral("45000.9999999884"))
        << "the last millisecond of a day stays on that day";
}

TEST(DateSerial, ReadsTheDateWithOrWithoutTheFraction) {
    const std::optional<QDate> day(QDate(2023, 3, 15));
    for (const char* text :
         {"45000", "45000.5208333333", "45000,75", " 45000.0 ", "45000.", "+45000.999"})
        EXPECT_EQ(dateFromSerialText(QString::fromLatin1(text)), day) << text;
    // The whole part is taken as it stands and the fraction dropped. Rounding -1.25 down would
    // give day -2, the 28th.
    EXPECT_EQ(dateFromSerialText(QStringLiteral("-1.25")), QDate(1899, 12, 29));
    EXPECT_EQ(dateFromSerialText(QStringLiteral(".5")), QDate(1899, 12, 30));
}

TEST(DateSerial, TextThatIsNoDateGivesNothing) {
    for (const char* text : {"", "abc", "45000abc", "45,000.5", "1e5", "45000 1", "99999999999",
                             "-700000", "nan", "inf"})
        EXPECT_EQ(dateFromSerialText(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(DateSerial, RoundTripsEveryTimeOfADay) {
    const QDate day(2026, 12, 22);
    for (int second = 0; second < 86400; second += 7)
        ASSERT_EQ(dateFromSerialText(dateSerialText(QDateTime(day, QTime(0, 0).addSecs(second)))),
                  day)
            << second;
}

TEST(LeadingNumber, ReadsTheDecimalNumberAtTheStart) {
    // Reading stops at the first character that does not fit, and no digits at all give 0. A comma
    // also ends the number, although the date reader above takes it as a decimal sign.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"770", 770},
                 {"7.70", 7.7},
                 {"abc", 0},
                 {"", 0},
                 {" 12", 12},
                 {"12abc", 12},
                 {"-5", -5},
                 {"+3.5", 3.5},
                 {".5", 0.5},
                 {"5.", 5},
                 {"7,70", 7},
                 {"1e3", 1},
                 {".", 0},
                 {"- 5", 0},
                 {"1 2", 1},
                 // Arabic-Indic digit three: not a digit of the stored settings
                 {"12\xD9\xA3", 12},
                 {"\xD9\xA3", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace
