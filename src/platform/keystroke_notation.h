#pragma once

#include <QList>
#include <QString>

// One key of a keystroke text: a character typed as itself, or a named key,
// either of them possibly with Alt held.
struct NotationKey {
    enum class Kind { Character, Enter, Tab };
    Kind kind = Kind::Character;
    char32_t character = 0; // only for Kind::Character
    bool alt = false;
    bool operator==(const NotationKey&) const = default;
};

// Reads the keystroke notation: "%" and a key is that key with Alt, "{Enter}" and
// "{tab}" (any letter case) the named keys, "{x}" the single character x typed
// as itself, every other character typed as itself. A "{" that opens no known
// name and a "%" at the end of the text are typed as themselves.
QList<NotationKey> parseKeystrokeNotation(const QString& keys);

// The notation that types the text exactly as it stands, so that a "%" or a
// brace in a path is not read as notation.
QString escapeKeystrokeText(const QString& literal);
