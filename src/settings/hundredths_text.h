#pragma once

#include <QString>
#include <optional>

// The stored form of a rate: whole hundredths as decimal text ("7.7" is kept
// as "770"). The product is worked out on the digits of the entered text, so no
// binary rounding ever reaches the file (0.29 * 100 in doubles is 28.999999999999996).

// The entered amount times 100 as whole decimal text: "7.7" gives "770", "0.29"
// gives "29", "1,5" gives "150", "16" gives "1600", "-2.5" gives "-250".
// Either "." or "," is the decimal separator; spaces around the number are
// allowed. Beyond two decimals the amount is rounded half away from zero
// ("7.705" gives "771", "7.704" gives "770"). Nothing where the text is not
// one number (empty, "abc", "7.7x", "1.234,5", exponents), or where the
// product has more digits than a double holds exactly (more than 15), since
// the file is read back into a double.
std::optional<QString> hundredthsText(const QString& enteredText);

// An amount as the settings window shows it: plain decimal text with "." and
// the fewest digits that read back as the same double ("7.7", "16", "1.68",
// "0.077"), never an exponent, so the shown text is accepted again on save.
QString plainDecimalText(double amount);
