/*
 * Turns a notation text into a list of keys, and literal text into notation that reads back as the
 * same characters. The parser walks code points from left to right: it takes off a leading "%",
 * then lets readKey try a braced key before falling back to a single character. Each round
 * consumes at least one character, so the loop always ends.
 */
#include "platform/keystroke_notation.h"

#include <string>

namespace {

// Code points rather than UTF-16 units, so that a character outside the basic plane is one key and
// not two surrogates.
std::u32string codePoints(const QString& text) {
    std::u32string points;
    for (const uint c : text.toUcs4())
        points.push_back(c);
    return points;
}

NotationKey character(char32_t c) {
    return NotationKey{NotationKey::Kind::Character, c, false};
}

// The key written in braces at the start of the text, and the length of the
// braced form; a length of 0 when the text opens no braced key.
size_t readBracedKey(const std::u32string& text, size_t at, NotationKey& key) {
    // "{}}" has to be tried first: the search below would stop at its first "}" and find an empty
    // name.
    if (at + 2 < text.size() && text[at + 1] == U'}' && text[at + 2] == U'}') {
        key = character(U'}');
        return 3;
    }
    size_t close = at + 1;
    while (close < text.size() && text[close] != U'}')
        ++close;
    if (close >= text.size() || close == at + 1)
        return 0;
    const QString name =
        QString::fromUcs4(text.data() + at + 1, static_cast<qsizetype>(close - at - 1));
    if (name.compare(QStringLiteral("enter"), Qt::CaseInsensitive) == 0)
        key = NotationKey{NotationKey::Kind::Enter, 0, false};
    else if (name.compare(QStringLiteral("tab"), Qt::CaseInsensitive) == 0)
        key = NotationKey{NotationKey::Kind::Tab, 0, false};
    else if (close == at + 2)
        key = character(text[at + 1]);
    else
        return 0;
    return close - at + 1;
}

// One key at the position, and how many characters of the text it took.
size_t readKey(const std::u32string& text, size_t at, NotationKey& key) {
    if (text[at] == U'{') {
        if (const size_t length = readBracedKey(text, at, key))
            return length;
    }
    key = character(text[at]);
    return 1;
}

} // namespace

QList<NotationKey> parseKeystrokeNotation(const QString& keys) {
    const std::u32string text = codePoints(keys);
    QList<NotationKey> result;
    size_t at = 0;
    while (at < text.size()) {
        NotationKey key;
        // "%{Enter}" is Enter with Alt, and "%%" is the percent key with Alt.
        const bool alt = text[at] == U'%' && at + 1 < text.size();
        if (alt)
            ++at;
        at += readKey(text, at, key);
        // Set after readKey, which overwrites the whole key.
        key.alt = alt;
        result << key;
    }
    return result;
}

QString escapeKeystrokeText(const QString& literal) {
    QString escaped;
    escaped.reserve(literal.size());
    for (const QChar c : literal) {
        // "5%{a" becomes "5{%}{{}a".
        if (c == u'%' || c == u'{' || c == u'}')
            escaped += u'{' + QString(c) + u'}';
        else
            escaped += c;
    }
    return escaped;
}
