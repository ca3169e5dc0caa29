/*
 * Multiplies an entered amount by 100 by moving digits of its text instead of calculating, and
 * formats amounts for display. hundredthsText joins the whole digits to two decimals and lets the
 * third decide the rounding.
 */
#include "settings/hundredths_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr qsizetype maxExactDigits = 15;

// Adds one to a text of decimal digits.
QString incremented(QString digits) {
    // Carries from the right: "199" becomes "200", and "99" runs out of digits and becomes "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

QString withoutLeadingZeros(const QString& digits) {
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    return digits.mid(first);
}

} // namespace

std::optional<QString> hundredthsText(const QString& enteredText) {
    // [0-9] and not \d: other scripts' digits would pass \d but not the reader.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?)([0-9]*)(?:[.,]([0-9]*))?\s*$)"));
    const QRegularExpressionMatch match = number.match(enteredText);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    // Padding to three places makes the indexing below valid for short or absent fractions.
    const QString fraction = match.captured(3).leftJustified(3, u'0');
    // Every part of the pattern is optional, so "", "+" and "." match it too and are refused here.
    if (whole.isEmpty() && match.captured(3).isEmpty())
        return std::nullopt;

    QString digits = withoutLeadingZeros(whole + fraction.left(2));
    if (fraction[2] >= u'5')
        digits = incremented(digits);
    // Tested after the rounding, which can add a digit.
    if (digits.size() > maxExactDigits)
        return std::nullopt;
    const bool negative = match.captured(1) == QStringLiteral("-") && digits != QStringLiteral("0");
    return negative ? u'-' + digits : digits;
}

QString plainDecimalText(double amount) {
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}
