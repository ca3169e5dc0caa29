/*
 * Checks the reading and changing of ini text held in memory, without any file. One table pins
 * down which line supplies a value, the other compares the whole text after a change, so that an
 * altered neighbour line fails as well. Each successful write in the table is also read back,
 * which ties the two functions together. The last test covers names and values that are refused
 * because they would change the structure of the text.
 */
#include "fakes/row_names.h"
#include "settings/profile_text.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* name;
    QByteArray text;
    const char* key;
    std::optional<QString> expected;
};

// PrintToStringParamName makes the test name from the printed row, so the names in the tables keep
// to letters, digits and underscores.
ROW_PRINTS_ITS_NAME(ReadCase)

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueAsTheProfileFormatDefinesIt) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(profile_text::findValue(c.text, QStringLiteral("Tarvio"), QString::fromUtf8(c.key)),
              c.expected);
}

// Stands for a key that is not there. A key with nothing behind its equals sign gives text("")
// instead, and callers use a default only for the former.
const std::optional<QString> missing;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The first match counts, but a section without the key does not end the search: RateH=3 is found
// in the second [Tarvio]. The byte E4 alone is not valid UTF-8, so that value is read as Latin-1
// and gives the same letter as C3 A4 in the row before. A byte order mark is dropped at the start
// of the text only; the same three bytes at the start of a value belong to the value. A header
// without its closing bracket still opens the section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(
        ReadCase{"plain", "[Tarvio]\nRateH=770\n", "RateH", text("770")},
        ReadCase{"empty_text", "", "RateH", missing},
        ReadCase{"missing_section", "[Other]\nRateH=770\n", "RateH", missing},
        ReadCase{"missing_key", "[Tarvio]\nRateL=1600\n", "RateH", missing},
        ReadCase{"empty_value_is_not_missing", "[Tarvio]\nRateH=\n", "RateH", text("")},
        ReadCase{"section_and_key_ignore_case", "[tARVIO]\nkurs=170\n", "Kurs", text("170")},
        ReadCase{"spaces_around_names_and_values", "  [ Tarvio ]  \n\t Kurs \t=  1 68 \t\n", "Kurs",
                 text("1 68")},
        ReadCase{"value_holds_equals", "[Tarvio]\nExcel=c:\\a=b\\x.exe\n", "Excel",
                 text("c:\\a=b\\x.exe")},
        ReadCase{"first_of_two_keys_counts", "[Tarvio]\nRateH=1\nRATEH=2\n", "RateH", text("1")},
        ReadCase{"first_of_two_sections_counts", "[Tarvio]\nRateH=1\n[Tarvio]\nRateH=2\n", "RateH",
                 text("1")},
        ReadCase{"key_in_repeated_section", "[Tarvio]\nA=1\n[Other]\nB=2\n[Tarvio]\nRateH=3\n",
                 "RateH", text("3")},
        ReadCase{"crlf_line_ends", "[Tarvio]\r\nRateH=770\r\nRateL=1600\r\n", "RateH", text("770")},
        ReadCase{"last_line_without_end", "[Tarvio]\r\nRateL=1600", "RateL", text("1600")},
        ReadCase{"lines_without_equals_are_passed_over", "[Tarvio]\nRateH\ngarbage line\nRateH=5\n",
                 "RateH", text("5")},
        ReadCase{"comment_is_no_key", "[Tarvio]\n;RateH=1\n", ";RateH", missing},
        ReadCase{"key_before_any_section", "RateH=1\n[Tarvio]\n", "RateH", missing},
        ReadCase{"key_of_the_next_section", "[Tarvio]\n[Other]\nRateH=1\n", "RateH", missing},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF[Tarvio]\nRateH=9\n", "RateH", text("9")},
        ReadCase{"utf8_value", "[Tarvio]\nFile=c:\\d\xC3\xA4ten\\\n", "File",
                 text("c:\\d\xC3\xA4ten\\")},
        ReadCase{"latin1_value", "[Tarvio]\nFile=c:\\d\xE4ten\\\n", "File",
                 text("c:\\d\xC3\xA4ten\\")},
        ReadCase{"section_without_close", "[Tarvio\nRateH=4\n", "RateH", text("4")},
        ReadCase{"value_opening_with_a_zero_width_no_break_space",
                 "\xEF\xBB\xBF[Tarvio]\nName=\xEF\xBB\xBFx\n", "Name",
                 QChar(0xFEFF) + QStringLiteral("x")}),
    testing::PrintToStringParamName());

// before and after are complete texts, line ends included.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* key;
    const char* value;
    QByteArray after;
};

ROW_PRINTS_ITS_NAME(WriteCase)

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheOneValue) {
    const WriteCase& c = GetParam();
    const std::optional<QByteArray> after = profile_text::withValue(
        c.before, QStringLiteral("Tarvio"), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    // Ends the test on a refusal, since the lines below dereference the result.
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->toStdString(), c.after.toStdString());
    // Blanks around a value are not stored, so the value given is trimmed before the comparison;
    // trimmed() also removes the \v used in one row.
    EXPECT_EQ(profile_text::findValue(*after, QStringLiteral("Tarvio"), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.value).trimmed());
}

// Only the value between its surrounding blanks is replaced: "Top = 1 " keeps its last blank, but
// "; old" behind 770 is part of the value and goes. A new key follows the last key of the first
// matching section, ahead of the empty line and comment that lead to the next one. Added lines
// take over the line ends in use, CRLF or LF, and an unfinished last line is ended first. A new
// section is set off by an empty line unless the text was empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"new_text", "", "RateH", "770", "[Tarvio]\nRateH=770\n"},
        WriteCase{"replaces_the_value_only", "; rates\n[Tarvio]\nRateH = 770 ; old\nTop=0\n",
                  "RateH", "800", "; rates\n[Tarvio]\nRateH = 800\nTop=0\n"},
        WriteCase{"keeps_the_spelling_of_the_key", "[TARVIO]\nKurs=168\n", "kurs", "170",
                  "[TARVIO]\nKurs=170\n"},
        WriteCase{"fills_an_empty_value", "[Tarvio]\nLastRun=\nTop=0\n", "LastRun", "46378",
                  "[Tarvio]\nLastRun=46378\nTop=0\n"},
        WriteCase{"value_with_equals", "[Tarvio]\nExcel=x\n", "Excel", "c:\\a=b.exe",
                  "[Tarvio]\nExcel=c:\\a=b.exe\n"},
        WriteCase{"first_of_two_keys", "[Tarvio]\nTop=1\nTop=2\n", "Top", "3",
                  "[Tarvio]\nTop=3\nTop=2\n"},
        WriteCase{"adds_after_the_last_key_of_the_section",
                  "[Tarvio]\r\nTop=1\r\n\r\n; about other\r\n[Other]\r\nX=1\r\n", "Left", "5",
                  "[Tarvio]\r\nTop=1\r\nLeft=5\r\n\r\n; about other\r\n[Other]\r\nX=1\r\n"},
        WriteCase{"adds_to_the_first_of_two_sections", "[Tarvio]\nA=1\n[Tarvio]\nB=2\n", "C", "3",
                  "[Tarvio]\nA=1\nC=3\n[Tarvio]\nB=2\n"},
        WriteCase{"adds_after_a_last_line_without_end", "[Tarvio]\r\nTop=1", "Left", "5",
                  "[Tarvio]\r\nTop=1\r\nLeft=5\r\n"},
        WriteCase{"adds_the_section_at_the_end", "[Other]\r\nX=1", "Top", "0",
                  "[Other]\r\nX=1\r\n\r\n[Tarvio]\r\nTop=0\r\n"},
        WriteCase{"keeps_lines_it_cannot_read", "[Tarvio]\nno equals here\n\xFF\xFE junk\nTop=1\n",
                  "Top", "2", "[Tarvio]\nno equals here\n\xFF\xFE junk\nTop=2\n"},
        WriteCase{"blanks_around_the_value_are_not_stored", "[Tarvio]\nTop = 1 \n", "Top",
                  " \t2\v ", "[Tarvio]\nTop = 2 \n"},
        WriteCase{"a_new_key_without_blanks", "[Tarvio]\n", "Top", "  2  ", "[Tarvio]\nTop=2\n"}),
    testing::PrintToStringParamName());

TEST(ProfileWrite, RefusesWhatCouldNotBeReadBackAsOneLine) {
    const QByteArray before = "[Tarvio]\nTop=1\n";
    // Each call starts from the same unchanged text, so the refusals do not depend on one another.
    const auto write = [&](const QString& section, const QString& key, const QString& value) {
        return profile_text::withValue(before, section, key, value);
    };
    const QString tarvio = QStringLiteral("Tarvio");
    // Written as it stands, this value would open a section [Other] and set X there.
    EXPECT_FALSE(write(tarvio, QStringLiteral("Top"), QStringLiteral("1\n[Other]\nX=2")));
    EXPECT_FALSE(write(tarvio, QStringLiteral("Top"), QStringLiteral("1\r2")));
    EXPECT_FALSE(write(tarvio, QStringLiteral("Top"), QString(QChar(u'\0'))));
    // The line would be "a=b=1", which reads back as key a with the value "b=1".
    EXPECT_FALSE(write(tarvio, QStringLiteral("a=b"), QStringLiteral("1")));
    // Blanks around a key are ignored, so nothing would be left of this one.
    EXPECT_FALSE(write(tarvio, QStringLiteral(" "), QStringLiteral("1")));
    // A line that begins with a semicolon is a comment, so this key could not be found again.
    EXPECT_FALSE(write(tarvio, QStringLiteral(";Top"), QStringLiteral("1")));
    // The bracket inside the name would close the header early.
    EXPECT_FALSE(write(QStringLiteral("Tar]vio"), QStringLiteral("Top"), QStringLiteral("1")));
    EXPECT_FALSE(write(QString(), QStringLiteral("Top"), QStringLiteral("1")));
}

} // namespace
