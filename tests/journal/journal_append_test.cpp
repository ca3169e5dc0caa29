/*
 * Checks that a line appended to the journal ends up there whole and only once, even if the last
 * line lacks its break, another writer takes its place or the share goes away. Before each write
 * appendJournalLine hands its callback a PendingAppend with the path, the old file size and the
 * bytes. That record later lets findPendingAppend look for the line at its exact place. The fakes
 * derived from FakeFileSystem each break one step of this exchange.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "journal/journal_append.h"
#include "journal/saving_and_leaving.h"
#include "platform/locale_formats.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString journalPath = QStringLiteral("c:\\data\\cost.tvc");
const QByteArray line = QByteArrayLiteral("22.12.26\t18:00:00\t00:01:00\t00:00:00\t0,66 €\r\n");

// One way a journal can end before the append, with the exact bytes the append has to add to it.
struct JournalEnd {
    const char* name;
    std::optional<QByteArray> before; // none: no journal yet
    QByteArray written;               // what the append adds
};

void PrintTo(const JournalEnd& row, std::ostream* out) {
    *out << row.name;
}

class ALineAfter : public testing::TestWithParam<JournalEnd> {};

// A last line without its break (edited by hand, cut off by a full disk)
// would glue onto the new one, and both would be unreadable.
TEST_P(ALineAfter, NeverGluesOntoTheLastLine) {
    FakeFileSystem files;
    if (GetParam().before)
        files.files[journalPath] = *GetParam().before;
    std::optional<PendingAppend> told;
    // Runs inside the append, when the journal must still hold its old content. A record made only
    // after the write would be lost if the program stopped in between.
    const BeforeAppend record = [&](const PendingAppend& pending) {
        EXPECT_EQ(files.files.value(journalPath), GetParam().before.value_or(QByteArray()))
            << "recorded before a byte is written";
        told = pending;
    };

    EXPECT_EQ(appendJournalLine(files, journalPath, line, record), AppendOutcome::Written);
    const QByteArray before = GetParam().before.value_or(QByteArray());
    EXPECT_EQ(files.files.value(journalPath), before + GetParam().written);
    ASSERT_TRUE(told);
    // The size before is the offset at which the new bytes start. For "21.12.26\tx" that is 10,
    // and the bytes are the added break and then the line.
    EXPECT_EQ(*told, (PendingAppend{journalPath, before.size(), GetParam().written, QString()}));
    // The line comes back without the break that was put before it, so it can be compared or
    // written again as it was.
    EXPECT_EQ(pendingLine(*told), line);
    EXPECT_EQ(findPendingAppend(files, *told), PendingPlace::InJournal);
}

// A line feed alone counts as a finished line. A carriage return alone does not, so such an end
// gets a whole new break before the line.
INSTANTIATE_TEST_SUITE_P(
    Journals, ALineAfter,
    ::testing::Values(JournalEnd{"NoJournal", std::nullopt, line},
                      JournalEnd{"AnEmptyJournal", QByteArray(), line},
                      JournalEnd{"AWholeLine", "21.12.26\tx\r\n", line},
                      JournalEnd{"ALineEndingInALineFeedAlone", "21.12.26\tx\n", line},
                      JournalEnd{"ALineWithoutItsBreak", "21.12.26\tx", "\r\n" + line},
                      JournalEnd{"ALineCutAfterItsCarriageReturn", "21.12.26\tx\r", "\r\n" + line}),
    [](const auto& row) { return std::string(row.param.name); });

// A share that fixes the append offset at opening lets a second writer's
// line take the place of ours: the check after the append finds it missing.
class LosingShare : public FakeFileSystem {
public:
    // Reports success but stores another writer's line, padded or cut to the length of ours. The
    // file grows by the expected amount, so its size alone cannot show the loss; the bytes have to
    // be read back.
    bool appendLine(const QString& path, const QByteArray& bytes) override {
        if (linesToLose > 0) {
            --linesToLose;
            const QByteArray other = QByteArray("22.12.26\tother\r\n").leftJustified(bytes.size());
            files[path] += other.left(bytes.size());
            return true;
        }
        return FakeFileSystem::appendLine(path, bytes);
    }
    // How many appends are still to be lost; after that the fake writes as usual.
    int linesToLose = 0;
};

TEST(JournalAppend, ALineThatVanishedIsAppendedAgainEachTryOnRecord) {
    LosingShare files;
    files.linesToLose = 1;
    QList<PendingAppend> told;
    const BeforeAppend record = [&](const PendingAppend& pending) { told << pending; };

    EXPECT_EQ(appendJournalLine(files, journalPath, line, record), AppendOutcome::Written);
    EXPECT_EQ(files.files.value(journalPath).count(line), 1);
    // One record for each try, since the second try starts at a different offset from the first.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1].sizeBefore, line.size()) << "the second try at the new end";
    EXPECT_EQ(findPendingAppend(files, told[1]), PendingPlace::InJournal);
    // The first record points at offset 0, where the other writer's bytes now stand, so it must
    // not be taken for the line written later.
    EXPECT_EQ(findPendingAppend(files, told[0]), PendingPlace::Missing);
}

// A share that goes away right after the bytes went out: the write reports
// a failure, and nothing can be read to tell whether they arrived.
class ShareGoneAfterTheWrite : public FakeFileSystem {
public:
    // The bytes do arrive, yet the caller is told that the write failed.
    bool appendLine(const QString& path, const QByteArray& bytes) override {
        FakeFileSystem::appendLine(path, bytes);
        gone = true;
        return false;
    }
    // Once the share is gone no real lock is handed out and readAt gives nothing, so a caller can
    // neither write again nor look for the line.
    JournalLock lockJournal(const QString& path) override {
        return gone ? JournalLock{} : FakeFileSystem::lockJournal(path);
    }
    std::optional<QByteArray> readAt(const QString& path, qint64 offset, qint64 length) override {
        if (gone)
            return std::nullopt;
        return FakeFileSystem::readAt(path, offset, length);
    }
    bool gone = false;
};

TEST(JournalAppend, ALineThatMayHaveArrivedIsLookedForBeforeItIsWrittenAgain) {
    ShareGoneAfterTheWrite files;
    std::optional<PendingAppend> unsure;
    // The last argument goes in and out: it brings the append left unsure by an earlier call and
    // is set when this call ends without knowing whether its bytes arrived.
    EXPECT_EQ(appendJournalLine(files, journalPath, line, {}, QString(), &unsure),
              AppendOutcome::Failed);
    ASSERT_TRUE(unsure) << "the line may be there";
    // There was no journal yet, so the line would start at offset 0.
    EXPECT_EQ(unsure->sizeBefore, 0);

    // Still away: nothing is written, and it stays unsure.
    EXPECT_EQ(appendJournalLine(files, journalPath, line, {}, QString(), &unsure),
              AppendOutcome::Failed);
    EXPECT_TRUE(unsure);

    files.gone = false; // back; it had arrived
    int written = 0;
    // Counts the announced writes. None may come, because the line is found at the place that
    // unsure names.
    const BeforeAppend record = [&](const PendingAppend&) { ++written; };
    EXPECT_EQ(appendJournalLine(files, journalPath, line, record, QString(), &unsure),
              AppendOutcome::Written);
    EXPECT_EQ(written, 0) << "found in its place, not written again";
    EXPECT_FALSE(unsure);
    EXPECT_EQ(files.files.value(journalPath), line);
}

// Sa&ve on a share that went away as the line went out: the user is told, the
// period waits as its line (the counters are not given back, or the period
// could be written twice), and the next save finds it in place.
TEST(JournalAppend, ASaveWhoseShareWentAwayAsTheLineWentOutIsJournalledOnce) {
    QTemporaryDir home;
    const SettingsFile iniFile(home.filePath(QStringLiteral("info.ini")));
    ShareGoneAfterTheWrite files;
    const LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    const ProgramSettings settings;
    FakeDialogs dialogs;
    const SavingContext context{files, formats, settings, iniFile, dialogs};
    PeriodCounters counters;
    counters.extendedHighSeconds = 60;
    JournalPeriod period;
    period.journalDate = QStringLiteral("22.12.26");
    // Both saves work on the same period, so what the first leaves waiting is what the second has
    // to settle.
    const auto save = [&] {
        saveCosts(OpenPeriod{counters, period, {"00:01:00", "00:00:00", "0,66 €"}}, context,
                  QDateTime(QDate(2026, 12, 22), QTime(18, 0)));
    };

    save();
    EXPECT_EQ(dialogs.shown.size(), 1);
    // The counters are already empty although the write failed: the period now lives on as its
    // waiting line.
    EXPECT_FALSE(counters.costsWaiting());
    EXPECT_EQ(period.waitingLines.size(), 1);
    EXPECT_TRUE(period.unconfirmedAppend);

    files.gone = false;
    save();
    // One line break means one line, so the second save added nothing to what had arrived.
    EXPECT_EQ(files.files.value(settings.journalPath).count("\r\n"), 1);
    EXPECT_TRUE(period.waitingLines.isEmpty());
    EXPECT_FALSE(period.unconfirmedAppend);
    // Still the one message of the first save; settling the line shows no further one.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST(JournalAppend, ALineThatMayHaveArrivedButDidNotIsWrittenOnce) {
    FakeFileSystem files;
    files.files[journalPath] = "21.12.26\tx\r\n";
    std::optional<PendingAppend> unsure = PendingAppend{journalPath, 11, line, QString()};
    EXPECT_EQ(appendJournalLine(files, journalPath, line, {}, QString(), &unsure),
              AppendOutcome::Written);
    EXPECT_EQ(files.files.value(journalPath), "21.12.26\tx\r\n" + line);
    EXPECT_FALSE(unsure);
}

TEST(JournalAppend, ALineLostOnEveryTryFailsAndIsNeverTriedForever) {
    LosingShare files;
    // Far more than the tries allowed, so only the limit of three can end the loop.
    files.linesToLose = 100;
    int tries = 0;
    EXPECT_EQ(appendJournalLine(files, journalPath, line, [&](const PendingAppend&) { ++tries; }),
              AppendOutcome::Failed);
    EXPECT_EQ(tries, 3);
}

TEST(JournalAppend, ALockHeldElsewhereWritesNothing) {
    FakeFileSystem files;
    // With the lock held elsewhere the append stops before it announces or writes anything, and no
    // journal is created.
    files.lockBusy = true;
    bool told = false;
    EXPECT_EQ(
        appendJournalLine(files, journalPath, line, [&](const PendingAppend&) { told = true; }),
        AppendOutcome::Busy);
    EXPECT_FALSE(told);
    EXPECT_FALSE(files.files.contains(journalPath));
}

TEST(JournalAppend, APendingAppendIsFoundInTheArchiveTheJournalWasRenamedTo) {
    FakeFileSystem files;
    const QString archive = QStringLiteral("c:\\data\\cost127.tvc");
    // Offset 5 is the length of "abcd\n", the content before the line. Renaming keeps the bytes,
    // so the same offset holds in the archive.
    const PendingAppend pending{journalPath, 5, line, archive};
    files.files[archive] = "abcd\n" + line;
    EXPECT_EQ(findPendingAppend(files, pending), PendingPlace::InArchive);
    // A new journal that ends just where the line would start: there is nothing at the offset to
    // compare.
    files.files[journalPath] = "abcd\n";
    files.files.remove(archive);
    EXPECT_EQ(findPendingAppend(files, pending), PendingPlace::Missing);
    files.files[journalPath] = "abcd\n" + line.left(10);
    EXPECT_EQ(findPendingAppend(files, pending), PendingPlace::Missing) << "half a line is none";
}

} // namespace
