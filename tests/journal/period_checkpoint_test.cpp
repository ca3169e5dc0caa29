/*
 * Checks that a metered period written by checkpointText comes back unchanged from
 * parseCheckpoint, and that a damaged text yields nothing. The text is a format line, then lines
 * of a key, a space and a value, then a sha256 line over all that precedes it. The sample periods
 * build on extendedPeriod and feed both the round trips and the damage cases. Damage is done
 * either to the raw bytes, where the old digest stays, or through withLines, which makes a fitting
 * digest so that the field checks themselves are reached.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "journal/period_checkpoint.h"

#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The base of the other samples, 35 seconds into a period. The fraction in lastRun is the time of
// day: 0.5004050926 of 86400 seconds is 43235, or 12:00:35. The shown texts are stored as strings
// of their own beside the counters.
PeriodCheckpoint extendedPeriod() {
    PeriodCheckpoint checkpoint;
    checkpoint.tickTime = FakeClock().now().addSecs(35);
    checkpoint.lastRun = QStringLiteral("46378.5004050926");
    checkpoint.journalDate = QStringLiteral("22.12.26");
    checkpoint.journalMonth = 12;
    checkpoint.journalDay = 22;
    checkpoint.counters.extendedHighSeconds = 35;
    checkpoint.counters.extendedHighCost = 23.7 / 3600 * 35;
    checkpoint.texts = {QStringLiteral("00:00:35"), QStringLiteral("00:00:00"),
                        QStringLiteral("0,39 €")};
    return checkpoint;
}

struct RoundTripCase {
    const char* name;
    PeriodCheckpoint checkpoint;
};

ROW_PRINTS_ITS_NAME(RoundTripCase)

RoundTripCase withWaitingLines() {
    RoundTripCase row{"WaitingLinesWithTabsAndLineEnds", extendedPeriod()};
    // Each entry is one complete journal line with its tabs and CRLF. The checkpoint is split at
    // line feeds, so these must be encoded for an entry to stay on one field line. The escaped
    // bytes are the euro sign in UTF-8, as the journal holds it.
    row.checkpoint.waitingLines = {"21.12.26\t23:59:59\t00:00:05\t00:00:00\t0,06 \xe2\x82\xac\r\n",
                                   "22.12.26\t10:00:00\t00:01:00\t00:00:00\t0,66 \xe2\x82\xac\r\n"};
    return row;
}

RoundTripCase withOddTexts() {
    RoundTripCase row{"TextsWithSpacesPercentsAndLineBreaks", extendedPeriod()};
    row.checkpoint.journalDate = QStringLiteral("22 déc. 2026");
    // A percent sign has to be encoded itself, or the reader would take it for the start of an
    // encoded byte. The beginning, "100 %" with its space and line feed, becomes 100%20%25%20%0A.
    row.checkpoint.texts.totalCostText = QStringLiteral("100 % \n¤ 1 234,56\r");
    row.checkpoint.counters.basicLowSeconds = 3600;
    // The comparison after the round trip is exact, so a cost written with too few digits would
    // come back as a different double.
    row.checkpoint.counters.basicHighCost = 1.0 / 3.0; // needs every digit
    return row;
}

RoundTripCase freeTimeOnly() {
    RoundTripCase row{"FreeTimeOnly", extendedPeriod()};
    // Clears the 35 seconds and the cost from extendedPeriod, so that only the 5 basic low seconds
    // are left. Such a period has no costs to save but must still come back whole.
    row.checkpoint.counters = PeriodCounters{};
    row.checkpoint.counters.basicLowSeconds = 5;
    return row;
}

// An append under way at a change of month, after a line that lacked its break.
RoundTripCase withPendingAppend() {
    RoundTripCase row{"APendingAppendBeforeAnArchive", withWaitingLines().checkpoint};
    // The counters are empty here while the two waiting lines stay, so the checkpoint carries
    // queued lines and an append under way at the same time.
    row.checkpoint.counters = PeriodCounters{};
    row.checkpoint.pendingAppend =
        PendingAppend{QStringLiteral("c:\\data\\cost.tvc"), 4711,
                      "\r\n31.12.26\t23:59:59\t00:00:05\t00:00:00\t0,06 \xe2\x82\xac\r\n",
                      QStringLiteral("c:\\data\\cost127.tvc")};
    return row;
}

class CheckpointRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CheckpointRoundTrip, ReadsBackWhatWasWritten) {
    const QByteArray text = checkpointText(GetParam().checkpoint);
    // The added line feed makes this check the whole first line, not merely its beginning.
    EXPECT_TRUE(text.startsWith(checkpointFormatLine + '\n'));
    const std::optional<PeriodCheckpoint> back = parseCheckpoint(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == GetParam().checkpoint);
    // Compared once more by themselves because a failure here prints both values, while the check
    // of the whole checkpoint can only report false.
    EXPECT_EQ(back->tickTime, GetParam().checkpoint.tickTime);
    EXPECT_EQ(back->waitingLines, GetParam().checkpoint.waitingLines);
}

TEST(CheckpointWithoutAPendingAppend, ReadsAsBefore) {
    const QByteArray text = checkpointText(withWaitingLines().checkpoint);
    EXPECT_FALSE(text.contains("pending")) << "a checkpoint of an earlier version reads the same";
    // A missing pendingAppend is written as no keys at all, and the reader takes that as none.
    // This differs from lastRun, whose absence makes the text invalid, and from a pending append
    // that lacks only some of its keys.
    EXPECT_FALSE(parseCheckpoint(text)->pendingAppend);
}

// Returns the still encoded value of the first line with this key, or an empty array if there is
// none. The space belongs to the match, so a key does not match a longer one that begins with it.
QByteArray fieldOf(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1);
    return QByteArray();
}

// The text is put together by hand for speed; it must stay what Qt's own
// formatting and percent-encoding made, which earlier versions read.
TEST(CheckpointText, IsWhatQtsFormattingMakes) {
    QByteArray everyByte;
    // The counter is an int because a byte-sized one would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte)
        everyByte += char(byte);
    // Each row needs a different part of the time format. 9:05:03.007 needs leading zeros in every
    // part, and year 99 becomes 0099. UTC ends in Z, the offset of 5400 seconds is +01:30 with its
    // plus sign encoded as %2B, and local times have no suffix. Qt's ISO form covers the years 0
    // to 9999, so for 12026 the expected value is empty.
    const struct {
        const char* name;
        QDateTime tick;
    } ticks[] = {
        {"local, with milliseconds", QDateTime(QDate(2026, 12, 22), QTime(9, 5, 3, 7))},
        {"local, just before midnight", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))},
        {"local, a two-digit year", QDateTime(QDate(99, 1, 2), QTime(3, 4, 5, 60))},
        {"UTC", QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)},
        {"an offset", QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, 5400)},
        {"a five-digit year", QDateTime(QDate(12026, 6, 1), QTime(12, 0))},
    };
    for (const auto& tick : ticks) {
        PeriodCheckpoint checkpoint = withOddTexts().checkpoint;
        checkpoint.tickTime = tick.tick;
        checkpoint.waitingLines = {everyByte};
        // The largest count has 19 digits, more than a double can hold exactly, so it shows
        // whether seconds are written as whole integers.
        checkpoint.counters.extendedLowSeconds = std::numeric_limits<qint64>::max();
        const QByteArray text = checkpointText(checkpoint);
        EXPECT_EQ(fieldOf(text, "tick"),
                  tick.tick.toString(Qt::ISODateWithMs).toUtf8().toPercentEncoding())
            << tick.name;
        EXPECT_EQ(fieldOf(text, "waitingLine"), everyByte.toPercentEncoding()) << tick.name;
        EXPECT_EQ(fieldOf(text, "totalCostText"),
                  checkpoint.texts.totalCostText.toUtf8().toPercentEncoding())
            << tick.name;
        EXPECT_EQ(fieldOf(text, "extendedLowSeconds"),
                  QByteArray::number(std::numeric_limits<qint64>::max()))
            << tick.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, CheckpointRoundTrip,
                         ::testing::Values(RoundTripCase{"ExtendedHighTime", extendedPeriod()},
                                           withWaitingLines(), withOddTexts(), freeTimeOnly(),
                                           withPendingAppend()),
                         [](const auto& row) { return std::string(row.param.name); });

// Changes a whole checkpoint text into a damaged one.
struct DamageCase {
    const char* name;
    // Takes the text by value, so a case can edit its own copy and return it.
    std::function<QByteArray(QByteArray)> damage;
};

ROW_PRINTS_ITS_NAME(DamageCase)

// Edits the field lines and writes a digest that fits, so that only the
// reading of the fields can refuse the text.
QByteArray withLines(const QByteArray& text, const std::function<void(QList<QByteArray>&)>& edit) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line end
    lines.removeLast(); // the digest
    edit(lines);
    // The join puts line ends only between lines, so the last one is added back before hashing.
    // The digest must be made the way checkpointText makes it. Otherwise the digest would refuse
    // the text and a case would pass without its field being read.
    const QByteArray body = lines.join('\n') + '\n';
    return body + "sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           '\n';
}

// Replaces the value on every line with this key. If the key is absent the text stays valid, and
// the case then fails instead of passing unnoticed.
QByteArray withField(const QByteArray& text, const QByteArray& key, const QByteArray& value) {
    return withLines(text, [&](QList<QByteArray>& lines) {
        for (QByteArray& line : lines)
            if (line.startsWith(key + ' '))
                line = key + ' ' + value;
    });
}

// Removes every line with the key, which matters for a key that may repeat, such as waitingLine.
QByteArray without(const QByteArray& text, const QByteArray& key) {
    return withLines(text, [&](QList<QByteArray>& lines) {
        lines.removeIf([&](const QByteArray& line) { return line.startsWith(key + ' '); });
    });
}

// The line lands after the last field and before the new digest.
QByteArray withExtraLine(const QByteArray& text, const QByteArray& line) {
    return withLines(text, [&](QList<QByteArray>& lines) { lines.append(line); });
}

class DamagedCheckpoint : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCheckpoint, IsNotTrusted) {
    const QByteArray text = checkpointText(withPendingAppend().checkpoint);
    // The undamaged text must be readable first, so that the refusal below can only come from the
    // damage.
    ASSERT_TRUE(parseCheckpoint(text));
    EXPECT_FALSE(parseCheckpoint(GetParam().damage(text)));
}

// The cases down to ZeroBytes leave the digest alone; those after it get a fitting one. KeyTwice
// uses lowTimeText because waitingLine may legitimately occur more than once. For the same reason
// LineWithoutValue can add a waitingLine: what is wrong with it is the missing space and value,
// not the repetition.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCheckpoint,
    ::testing::Values(
        DamageCase{"Empty", [](QByteArray) { return QByteArray(); }},
        DamageCase{"CutInTheMiddle", [](QByteArray bytes) { return bytes.left(bytes.size() / 2); }},
        DamageCase{"LastLineEndMissing", [](QByteArray bytes) { return bytes.chopped(1); }},
        DamageCase{"OneByteChanged",
                   [](QByteArray bytes) {
                       // The counters of this sample are empty, but "35" still occurs in the shown
                       // high time 00:00:35, so the search finds a place. The length stays the
                       // same and one digit differs.
                       bytes[bytes.indexOf("35")] = '9';
                       return bytes;
                   }},
        DamageCase{"LaterFormat",
                   [](QByteArray bytes) {
                       return bytes.replace(checkpointFormatLine, "tarvio-period-checkpoint 2");
                   }},
        DamageCase{"ZeroBytes", [](QByteArray bytes) { return QByteArray(bytes.size(), '\0'); }},
        DamageCase{"MonthOutOfRange",
                   [](QByteArray bytes) { return withField(bytes, "journalMonth", "13"); }},
        DamageCase{"NegativeSeconds",
                   [](QByteArray bytes) { return withField(bytes, "extendedHighSeconds", "-5"); }},
        DamageCase{"CostNotANumber",
                   [](QByteArray bytes) { return withField(bytes, "extendedHighCost", "lots"); }},
        DamageCase{"TickNotATime",
                   [](QByteArray bytes) { return withField(bytes, "tick", "yesterday"); }},
        DamageCase{"KeyMissing", [](QByteArray bytes) { return without(bytes, "lastRun"); }},
        DamageCase{"KeyTwice",
                   [](QByteArray bytes) { return withExtraLine(bytes, "lowTimeText y"); }},
        DamageCase{"UnknownKey", [](QByteArray bytes) { return withExtraLine(bytes, "rate 7"); }},
        DamageCase{"PendingAppendWithoutItsJournal",
                   [](QByteArray bytes) { return without(bytes, "pendingJournal"); }},
        DamageCase{"PendingAppendWithoutItsOffset",
                   [](QByteArray bytes) { return without(bytes, "pendingOffset"); }},
        DamageCase{"PendingAppendAtANegativeOffset",
                   [](QByteArray bytes) { return withField(bytes, "pendingOffset", "-1"); }},
        DamageCase{"PendingAppendOfNothing",
                   [](QByteArray bytes) { return withField(bytes, "pendingBytes", ""); }},
        DamageCase{"LineWithoutValue",
                   [](QByteArray bytes) { return withExtraLine(bytes, "waitingLine"); }}),
    testing::PrintToStringParamName());

} // namespace
