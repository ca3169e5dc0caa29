// Keystroke notation from any text: escaped text types exactly itself, and
// every parsed key list written back as notation parses to the same keys.

#include "fuzz_support.h"
#include "platform/keystroke_notation.h"

namespace {

// Turns parsed keys back into notation for the round trip below. The percent sign goes directly
// before its own key, so Enter with Alt gives "%{Enter}".
QString notationOf(const QList<NotationKey>& keys) {
    QString notation;
    for (const NotationKey& key : keys) {
        if (key.alt)
            notation += u'%';
        if (key.kind == NotationKey::Kind::Enter)
            notation += QStringLiteral("{Enter}");
        else if (key.kind == NotationKey::Kind::Tab)
            notation += QStringLiteral("{Tab}");
        else
            notation += escapeKeystrokeText(QString::fromUcs4(&key.character, 1));
    }
    return notation;
}

// Expects one plain key for each code point, not each UTF-16 unit, so a surrogate pair is a single
// key. A typed percent sign must likewise come back as a character without Alt.
QList<NotationKey> typedAsItself(const QString& text) {
    QList<NotationKey> keys;
    for (const char32_t c : text.toUcs4())
        keys << NotationKey{NotationKey::Kind::Character, c, false};
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    require(parseKeystrokeNotation(escapeKeystrokeText(text)) == typedAsItself(text),
            "escaped text types exactly itself", shown(text));

    const QList<NotationKey> keys = parseKeystrokeNotation(text);
    // Counted in code points, because size() of the text would count a surrogate pair twice and
    // loosen the bound.
    require(keys.size() <= text.toUcs4().size(), "no more keys than characters", shown(text));
    for (const NotationKey& key : keys)
        require(key.kind != NotationKey::Kind::Character || key.character <= 0x10ffff,
                "every character is a code point", shown(text));
    // Key lists are compared, not texts, so the notation may come back spelled differently from
    // the input.
    require(parseKeystrokeNotation(notationOf(keys)) == keys,
            "parsed keys written as notation parse to the same keys", shown(text));
    return 0;
}
