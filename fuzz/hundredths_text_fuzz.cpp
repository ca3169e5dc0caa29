// Entered amounts of any text: the stored hundredths are plain digits that a
// double holds exactly, close to the entered number, and the amount shown from
// them is stored as the same hundredths again.

#include "fuzz_support.h"
#include "settings/hundredths_text.h"
#include "settings/leading_number.h"

#include <QRegularExpression>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString entered =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> stored = hundredthsText(entered);
    if (!stored)
        return 0;

    static const QRegularExpression plainDigits(QStringLiteral("^(0|-?[1-9][0-9]{0,14})$"));
    require(plainDigits.match(*stored).hasMatch(), "hundredths are plain digits, at most 15",
            shown(entered) + QStringLiteral(" -> ") + *stored);

    const double hundredths = leadingNumber(*stored);
    require(QString::number(hundredths, 'f', 0) == *stored, "a double holds the hundredths exactly",
            *stored);

    QString asNumber = entered.trimmed();
    asNumber.replace(u',', u'.');
    bool ok = false;
    const double amount = asNumber.toDouble(&ok);
    if (ok && std::abs(amount) < 1e12)
        require(std::abs(amount * 100 - hundredths) <= 0.5 + std::abs(amount) * 1e-12,
                "hundredths are the entered amount, rounded", shown(entered) + u' ' + *stored);

    const QString shownAmount = plainDecimalText(hundredths / 100);
    require(hundredthsText(shownAmount) == stored, "the shown amount stores as the same hundredths",
            *stored + QStringLiteral(" shown as ") + shownAmount);
    return 0;
}
