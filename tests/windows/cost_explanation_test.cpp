/*
 * Checks the texts that explain the current charge: a table of situations goes through
 * explainCosts, and the two amounts, their reasons and the total are compared with the expected
 * texts. Two number formats meet in a result. The amounts that apply are written plainly in the
 * locale, whereas the total comes from the Formats object, grouped and with two decimals. A last
 * test pins the weekday numbers on which the weekend rule rests.
 */
#include "fakes/row_names.h"
#include "meter/tariff.h"
#include "windows/cost_explanation.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Only the standard number format matters here: grouped, two decimals.
class LocaleStandardNumber : public Formats {
public:
    explicit LocaleStandardNumber(QLocale locale) : locale_(std::move(locale)) {}
    QString longTime(qint64) const override { return QString(); }
    QString duration(qint64) const override { return QString(); }
    QString shortDate(const QDate&) const override { return QString(); }
    QString currency(double) const override { return QString(); }
    QString standardNumber(double value) const override { return locale_.toString(value, 'f', 2); }
    QString generalNumber(double) const override { return QString(); }

private:
    QLocale locale_;
};

constexpr int sunday = 1, tuesday = 3, saturday = 7;
// The reasons are compared as exact texts, including the capital in Basic Mode against the small
// letter in Extended mode, and the acute accent before clock.
const QString weekend = QStringLiteral("No prime charge at Weekend");
const QString daytime = QStringLiteral("Time: >8 and <19 o\u00B4clock");
const QString night = QStringLiteral("No charge at night");
const QString extended = QStringLiteral("You are in Extended mode");
const QString basic = QStringLiteral("You are in Basic Mode");

struct Case {
    const char* name;
    QLocale::Language language;
    // The rows give the weekday, whether it is high cost time, whether extended mode is on, the
    // daytime extra and the hourly rate. An amount that does not apply is expected as the fixed
    // text 0,00, with its comma in English too.
    CostSituation situation;
    CostExplanation expected;
};

// The suite takes its test names from the printed row, so a name has to be unique and made of
// letters, digits and underscores.
ROW_PRINTS_ITS_NAME(Case)

class ExplainCosts : public testing::TestWithParam<Case> {};

TEST_P(ExplainCosts, ShowsTheChargesThatApplyAndWhy) {
    const Case& c = GetParam();
    const QLocale locale(c.language, QLocale::AnyTerritory);
    const CostExplanation got = explainCosts(c.situation, LocaleStandardNumber(locale), locale);
    EXPECT_EQ(got.connectAmount, c.expected.connectAmount);
    EXPECT_EQ(got.connectReason, c.expected.connectReason);
    EXPECT_EQ(got.networkAmount, c.expected.networkAmount);
    EXPECT_EQ(got.networkReason, c.expected.networkReason);
    EXPECT_EQ(got.total, c.expected.total);
    EXPECT_EQ(got.weekday, c.situation.weekday);
}

// On Tuesday at noon in extended mode 1.5 and 6 both apply and total 7.50, while on Saturday the
// extra drops out and 16 remains. On Sunday 1234.5 stays ungrouped as an amount but appears as
// 1,234.50 in the total.
INSTANTIATE_TEST_SUITE_P(Situations, ExplainCosts,
                         testing::Values(Case{"SaturdayExtendedChargesTheHourlyRateOnly",
                                              QLocale::English,
                                              {saturday, true, true, 1.5, 16},
                                              {"0,00", weekend, "16", extended, "16.00", saturday}},
                                         Case{"TuesdayNoonExtendedChargesBoth",
                                              QLocale::English,
                                              {tuesday, true, true, 1.5, 6},
                                              {"1.5", daytime, "6", extended, "7.50", tuesday}},
                                         Case{"TuesdayNoonExtendedInAGermanLocale",
                                              QLocale::German,
                                              {tuesday, true, true, 1.5, 6},
                                              {"1,5", daytime, "6", extended, "7,50", tuesday}},
                                         Case{"TuesdayNoonBasicChargesTheDaytimeExtraOnly",
                                              QLocale::English,
                                              {tuesday, true, false, 7.7, 16},
                                              {"7.7", daytime, "0,00", basic, "7.70", tuesday}},
                                         Case{"BeforeAnyTickNothingIsCharged",
                                              QLocale::English,
                                              {tuesday, false, false, 7.7, 16},
                                              {"0,00", night, "0,00", basic, "0.00", tuesday}},
                                         Case{"SundayIgnoresHighCostTimeAndLargeRatesAreNotGrouped",
                                              QLocale::English,
                                              {sunday, true, true, 7.7, 1234.5},
                                              {"0,00", weekend, "1234.5", extended, "1,234.50",
                                               sunday}}),
                         testing::PrintToStringParamName());

TEST(WeekdayNumber, CountsFromSunday) {
    // QDate counts Monday as 1 and Sunday as 7, so the meter's number is one higher, except that
    // Sunday wraps to 1.
    EXPECT_EQ(meterWeekday(QDate(2026, 12, 20)), 1); // Sunday
    EXPECT_EQ(meterWeekday(QDate(2026, 12, 22)), 3); // Tuesday
    EXPECT_EQ(meterWeekday(QDate(2026, 12, 26)), 7); // Saturday
}

} // namespace
