/*
 * Checks how a text in keystroke notation is split into keys, and that escaping a text makes each
 * of its characters come out as typed. The table compares parsed keys in a readable form made by
 * describe(), while the last test sends a path full of special characters through escaping and
 * parsing and expects it back unchanged.
 */
#include "fakes/row_names.h"
#include "platform/keystroke_notation.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The keys as readable text: "a", "Alt+F", "Enter", "Tab", joined by "|".
QString describe(const QList<NotationKey>& keys) {
    QStringList parts;
    for (const NotationKey& key : keys) {
        QString name;
        switch (key.kind) {
        case NotationKey::Kind::Enter:
            name = QStringLiteral("Enter");
            break;
        case NotationKey::Kind::Tab:
            name = QStringLiteral("Tab");
            break;
        case NotationKey::Kind::Character:
            // One key holds a whole code point, so a character beyond the basic plane is a single
            // key though it takes two UTF-16 units.
            name = QString::fromUcs4(&key.character, 1);
            break;
        }
        parts << (key.alt ? QStringLiteral("Alt+") : QString()) + name;
    }
    return parts.join(u'|');
}

struct NotationCase {
    const char* name;
    const char16_t* keys;
    const char16_t* expected;
};

ROW_PRINTS_ITS_NAME(NotationCase)

class KeystrokeNotation : public testing::TestWithParam<NotationCase> {};

TEST_P(KeystrokeNotation, ReadsKeys) {
    const NotationCase& c = GetParam();
    EXPECT_EQ(describe(parseKeystrokeNotation(QString::fromUtf16(c.keys))),
              QString::fromUtf16(c.expected));
}

// Braces and percent signs that form no valid notation are typed as they stand: "a{tab" gives five
// characters and "50%" ends in a plain percent sign. "{%}{{}{}}" reads as the three groups {%},
// {{} and {}}, which type %, { and }.
INSTANTIATE_TEST_SUITE_P(
    Notation, KeystrokeNotation,
    testing::Values(
        NotationCase{"AltWithLetter", u"%F", u"Alt+F"},
        NotationCase{"AltKeepsLetterCase", u"%y%N", u"Alt+y|Alt+N"},
        NotationCase{"NamedKeysAnyCase", u"{Enter}{tab}{ENTER}{Tab}", u"Enter|Tab|Enter|Tab"},
        NotationCase{"AltWithNamedKey", u"%{tab}", u"Alt+Tab"}, NotationCase{"Space", u" ", u" "},
        NotationCase{"DosPathAsItself", u"c:\\data\\x.xlm", u"c|:|\\|d|a|t|a|\\|x|.|x|l|m"},
        NotationCase{"UnknownBraceTypedAsItself", u"{F5}", u"{|F|5|}"},
        NotationCase{"UnclosedBrace", u"a{tab", u"a|{|t|a|b"},
        NotationCase{"EmptyBraces", u"{}", u"{|}"},
        NotationCase{"BracedSingleCharacters", u"{%}{{}{}}", u"%|{|}"},
        NotationCase{"PercentAtEnd", u"50%", u"5|0|%"},
        NotationCase{"BeyondBasicPlane", u"a\U0001F600", u"a|\U0001F600"},
        NotationCase{"Empty", u"", u""}),
    testing::PrintToStringParamName());

// The path contains text that would otherwise be read as Tab, Alt+F and Enter. The checks inside
// the loop catch such a key even before the texts are compared.
TEST(KeystrokeEscaping, TypesEveryCharacterOfTheTextAsItself) {
    const QString path = QStringLiteral("c:\\100%\\{tab}\\%F{Enter}}.txt");
    QString typed;
    for (const NotationKey& key : parseKeystrokeNotation(escapeKeystrokeText(path))) {
        ASSERT_EQ(key.kind, NotationKey::Kind::Character);
        ASSERT_FALSE(key.alt);
        typed += QString::fromUcs4(&key.character, 1);
    }
    EXPECT_EQ(typed, path);
    // A path without special characters must pass through escaping unchanged.
    EXPECT_EQ(escapeKeystrokeText(QStringLiteral("c:\\data\\")), QStringLiteral("c:\\data\\"));
}

} // namespace
