#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Date serial numbers: whole days counted from 30 December 1899, with the time
// of day as the fraction (46012.5 is 21 December 2025, 12:00). Used for LastRun.

// The serial number of a local date and time as plain decimal text with "." as
// the decimal point and no thousands separators ("46012.5", "46012" at midnight).
QString dateSerialText(const QDateTime& dateTime);

// The date that a serial number text denotes, its time of day left aside. The
// decimal separator may be "." or ","; spaces around the number are allowed.
// Nothing where the text is not a number or lies outside the years 100 to 9999.
std::optional<QDate> dateFromSerialText(const QString& text);
