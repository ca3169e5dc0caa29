#include "settings/leading_number.h"

#include <QRegularExpression>
#include <cmath>

double leadingNumber(const QString& text) {
    // [0-9] and not \d: digits of other scripts would end the number as 0.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    QString digits = match.captured(0).trimmed();
    if (digits.endsWith(u'.'))
        digits.chop(1);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}
