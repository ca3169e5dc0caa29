// Profile text from any file: finding a value never fails, and a value set by
// withValue is the one read back, without disturbing any other key.

#include "fuzz_support.h"
#include "settings/profile_text.h"

namespace {

// Narrower than QChar::isSpace(): a no-break space or a line break is not a blank here and stays
// part of the value.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// The reader does not count blanks around a value.
QString withoutBlanks(QString value) {
    // The emptiness test comes first because back() needs at least one character. A value of
    // blanks alone is used up here and gives an empty string.
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);
    qsizetype first = 0;
    while (first < value.size() && isBlank(value[first]))
        ++first;
    return value.mid(first);
}

// Section and key must both match, ignoring case and outer whitespace, so " Main" and "main" name
// the same section.
bool sameKey(const QString& sectionA, const QString& keyA, const QString& sectionB,
             const QString& keyB) {
    return sectionA.trimmed().compare(sectionB.trimmed(), Qt::CaseInsensitive) == 0 &&
           keyA.trimmed().compare(keyB.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString section = takeText(input, 16);
    const QString key = takeText(input, 16);
    const QString value = takeText(input, 32);
    const QString otherSection = takeText(input, 16);
    const QString otherKey = takeText(input, 16);
    // Taken last, since it uses up all remaining input and would leave the names and the value
    // empty.
    const QByteArray text = takeRest(input);

    // Read before the change for the comparison at the end. A key that is absent here must still
    // be absent afterwards.
    const std::optional<QString> otherBefore =
        profile_text::findValue(text, otherSection, otherKey);
    const std::optional<QByteArray> changed = profile_text::withValue(text, section, key, value);
    if (!changed)
        return 0;

    const QString what =
        QStringLiteral("[%1] %2=%3 in %4 gives %5")
            .arg(shown(section), shown(key), shown(value), shown(text), shown(*changed));
    const std::optional<QString> readBack = profile_text::findValue(*changed, section, key);
    require(readBack.has_value(), "a written key is found", what);
    // Inner blanks count: " a b " has to come back as "a b".
    require(*readBack == withoutBlanks(value), "a written value reads back",
            shown(*readBack) + QStringLiteral(" from ") + what);

    // Compares the whole text, so a second write may not add a duplicate line or be refused.
    require(profile_text::withValue(*changed, section, key, value) == changed,
            "writing the same value again changes nothing", what);

    // When both pairs name the same key, its old value was just replaced and otherBefore no longer
    // applies.
    if (!sameKey(section, key, otherSection, otherKey))
        require(profile_text::findValue(*changed, otherSection, otherKey) == otherBefore,
                "every other key keeps its value",
                QStringLiteral("[%1] %2 after ").arg(shown(otherSection), shown(otherKey)) + what);
    return 0;
}
