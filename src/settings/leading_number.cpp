/*
 * Finds and reads a decimal number at the start of a text. decimalNumberLength only measures,
 * leadingNumber converts the measured part, and anything unusable becomes 0.
 */
#include "settings/leading_number.h"

#include <cmath>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype digitsFrom(QStringView text, qsizetype at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The white space that a regular expression's \s means: space and the ASCII
// controls from tab to carriage return.
bool isAsciiSpace(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

qsizetype decimalNumberLength(QStringView text, QStringView points) {
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    const qsizetype wholeStart = at;
    at = digitsFrom(text, at);
    const bool hasWholeDigits = at > wholeStart;
    if (at < text.size() && points.contains(text[at])) {
        const qsizetype fractionStart = at + 1;
        const qsizetype end = digitsFrom(text, fractionStart);
        // One side of the point may be empty but not both: "5." and ".5" have length 2, "." and
        // "-." have 0.
        return hasWholeDigits || end > fractionStart ? end : 0;
    }
    // A sign without digits after it is no number.
    return hasWholeDigits ? at : 0;
}

double leadingNumber(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty() && isAsciiSpace(rest.front()))
        rest = rest.sliced(1);
    QStringView digits = rest.first(decimalNumberLength(rest));
    if (digits.isEmpty())
        return 0;
    if (digits.endsWith(u'.'))
        digits.chop(1);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // A number too large for a double also gives 0, so callers never receive an infinity.
    return ok && std::isfinite(value) ? value : 0;
}
