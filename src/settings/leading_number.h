#pragma once

#include <QString>
#include <QStringView>

// The decimal number at the start of the text, and 0 where the text does not
// begin with one: "770" gives 770, "7.70" gives 7.7, "12abc" gives 12, "abc" and
// "" give 0. Spaces before the number and a sign are allowed; the decimal point
// is always "." whatever the system's locale, as in the stored settings.
double leadingNumber(const QString& text);

// The length of the decimal number that text starts with: a sign or none,
// then digits 0-9 with at most one of points after them, or one of points and
// digits; 0 where the text starts with none. Digits of other scripts end it.
// Scanned by hand: the settings are read before the first window shows, and a
// regular expression there would load and compile PCRE2 for these few
// characters.
qsizetype decimalNumberLength(QStringView text, QStringView points = u".");
