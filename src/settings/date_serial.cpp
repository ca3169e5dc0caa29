/*
 * Converts between a date with its time and the decimal day count kept as text in the settings.
 * Writing builds the number from whole days and a day fraction; reading checks the text's form,
 * then its range, and returns the date alone.
 */
#include "settings/date_serial.h"

#include "settings/leading_number.h"

#include <cmath>

namespace {

const QDate serialDayZero(1899, 12, 30);
const QDate firstSerialDate(100, 1, 1);
const QDate lastSerialDate(9999, 12, 31);

} // namespace

QString dateSerialText(const QDateTime& dateTime) {
    const qint64 days = serialDayZero.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86'400'000.0;
    // Days before day zero keep the time as a positive fraction after the minus
    // sign: -1.25 is 29 December 1899, 06:00.
    const double magnitude = static_cast<double>(std::llabs(days)) + fraction;
    QString text = QString::number(magnitude, 'f', 10);
    // The ten decimals guarantee a point in the text, which keeps this loop off the zeros of the
    // whole part: "46010.0000000000" ends as "46010".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return days < 0 ? u'-' + text : text;
}

std::optional<QDate> dateFromSerialText(const QString& text) {
    QString digits = text.trimmed();
    if (digits.isEmpty() || decimalNumberLength(digits, u".,") != digits.size())
        return std::nullopt;
    digits.replace(u',', u'.');
    if (digits.endsWith(u'.'))
        digits.chop(1);
    bool ok = false;
    const double serial = digits.toDouble(&ok);
    if (!ok || !std::isfinite(serial))
        return std::nullopt;
    // Truncating towards zero matches the way negative serials are written: -1.25 gives day -1, 29
    // December 1899, where rounding down would give the day before.
    const double wholeDays = std::trunc(serial);
    // Checked while still a double, because converting one beyond the range of qint64 is
    // undefined.
    if (wholeDays < serialDayZero.daysTo(firstSerialDate) ||
        wholeDays > serialDayZero.daysTo(lastSerialDate))
        return std::nullopt;
    return serialDayZero.addDays(static_cast<qint64>(wholeDays));
}
