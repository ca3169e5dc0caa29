#pragma once

#include <QString>

// The decimal number at the start of the text, and 0 where the text does not
// begin with one: "770" gives 770, "7.70" gives 7.7, "12abc" gives 12, "abc" and
// "" give 0. Spaces before the number and a sign are allowed; the decimal point
// is always "." whatever the system's locale, as in the stored settings.
double leadingNumber(const QString& text);
