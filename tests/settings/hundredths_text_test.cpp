/*
 * Checks how an amount typed by a user becomes a whole number of hundredths, and how an amount is
 * shown as text. The product must be exact in decimal terms, so the rows include amounts that
 * binary floating point gets slightly wrong. The last test sends amounts through display, entry
 * and reading, and expects the same value back.
 */
#include "settings/hundredths_text.h"
#include "settings/leading_number.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct ProductCase {
    const char* entered;
    const char* stored; // nullptr: refused
};

void PrintTo(const ProductCase& row, std::ostream* out) {
    *out << '"' << row.entered << "\" gives " << (row.stored ? row.stored : "a refusal");
}

// "7.7" reads as "7dot7": a row name of letters and digits only.
std::string rowName(const char* entered) {
    // GoogleTest accepts only letters, digits and underscores in a row name, and names must
    // differ. "-2.5" becomes "minus2dot5", and the blanks in "  2.5 " are spelled out, which keeps
    // such rows apart.
    static const std::pair<char, const char*> spelled[] = {
        {'.', "dot"}, {',', "comma"}, {' ', "space"}, {'+', "plus"}, {'-', "minus"}};
    std::string name;
    // Goes by bytes, so the Arabic-Indic seven, two bytes in UTF-8, gives "otherother". The cast
    // below matters for such bytes: isalnum is undefined for negative values.
    for (const char* c = entered; *c; ++c) {
        const auto found = std::find_if(std::begin(spelled), std::end(spelled),
                                        [c](const auto& pair) { return pair.first == *c; });
        if (found != std::end(spelled))
            name += found->second;
        else if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else
            name += "other";
    }
    return name.empty() ? "empty" : name;
}

class HundredthsTextTest : public testing::TestWithParam<ProductCase> {};

TEST_P(HundredthsTextTest, GivesTheExactProduct) {
    const ProductCase& c = GetParam();
    const std::optional<QString> stored = hundredthsText(QString::fromUtf8(c.entered));
    if (c.stored == nullptr)
        EXPECT_FALSE(stored.has_value()) << "got " << stored.value_or(QString()).toStdString();
    else
        EXPECT_EQ(stored.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.stored));
}

// 0.29 times 100 in doubles is 28.999999999999996, which would be cut to 28. 7.705 gives 770.5 and
// so 771, and -7.705 gives -771; -0.001 rounds to 0 without a minus sign. 1234567890123.45 gives
// fifteen digits and is accepted, while 12345678901234.5 would need sixteen and is refused.
INSTANTIATE_TEST_SUITE_P(
    Amounts, HundredthsTextTest,
    testing::Values(
        ProductCase{"7.7", "770"}, ProductCase{"0.29", "29"}, ProductCase{"1.68", "168"},
        ProductCase{"1,5", "150"}, ProductCase{"16", "1600"}, ProductCase{"0", "0"},
        ProductCase{"7.", "700"}, ProductCase{",5", "50"}, ProductCase{"  2.5 ", "250"},
        ProductCase{"007.70", "770"}, ProductCase{"+3", "300"}, ProductCase{"-2.5", "-250"},
        ProductCase{"-0.001", "0"},
        // beyond two decimals: half away from zero
        ProductCase{"7.705", "771"}, ProductCase{"7.7049", "770"}, ProductCase{"0.005", "1"},
        ProductCase{"999.995", "100000"}, ProductCase{"-7.705", "-771"},
        ProductCase{"1234567890123.45", "123456789012345"},
        // not one number
        ProductCase{"", nullptr}, ProductCase{"   ", nullptr}, ProductCase{".", nullptr},
        ProductCase{"abc", nullptr}, ProductCase{"7.7x", nullptr}, ProductCase{"1.234,5", nullptr},
        ProductCase{"1e3", nullptr}, ProductCase{"7 7", nullptr},
        ProductCase{"\u0667", nullptr}, // an Arabic-Indic seven
        ProductCase{"12345678901234.5", nullptr}),
    [](const testing::TestParamInfo<ProductCase>& row) { return rowName(row.param.entered); });

TEST(PlainDecimalTextTest, ShowsTheShortestTextThatIsAcceptedAgain) {
    EXPECT_EQ(plainDecimalText(7.7), QStringLiteral("7.7"));
    EXPECT_EQ(plainDecimalText(16), QStringLiteral("16"));
    EXPECT_EQ(plainDecimalText(1.68), QStringLiteral("1.68"));
    EXPECT_EQ(plainDecimalText(0.077), QStringLiteral("0.077"));
    EXPECT_EQ(plainDecimalText(0.00001), QStringLiteral("0.00001")) << "never an exponent";
    EXPECT_EQ(plainDecimalText(0), QStringLiteral("0"));

    for (const double amount : {7.7, 16.0, 1.68, 0.29, 1234.56}) {
        const std::optional<QString> stored = hundredthsText(plainDecimalText(amount));
        ASSERT_TRUE(stored.has_value());
        // An exact comparison holds here: 7.7 is shown as "7.7" and stored as "770", and 770 / 100
        // is rounded to the double nearest 7.7, the same one the literal gives.
        EXPECT_EQ(leadingNumber(*stored) / 100, amount) << "shown, saved and read back";
    }
}

} // namespace
