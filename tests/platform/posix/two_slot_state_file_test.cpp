/*
 * Writes a state file that keeps its last two contents in two slots, and damages or swaps the file
 * on disk between calls. Each replace goes to the slot that does not hold the newest valid
 * contents, so a torn write leaves the earlier contents readable. Tests change raw bytes with
 * bytesOnDisk and writeOnDisk and then read, often through a new object that stands for a later
 * run. Files without slots are covered too: a plain one from PosixStateFile, contents too large
 * for a slot, and a FIFO.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "fakes/sync_calls.h"
#include "platform/posix/posix_state_file.h"
#include "platform/posix/slot_records.h"
#include "platform/posix/two_slot_state_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

class TwoSlotStateFileTest : public ::testing::Test {
protected:
    QString filePath() const {
        return home.filePath(QStringLiteral("state/tarvio/period.checkpoint"));
    }
    QByteArray bytesOnDisk() const {
        QFile disk(filePath());
        return disk.open(QIODevice::ReadOnly) ? disk.readAll() : QByteArray();
    }
    // Truncates and rewrites the same file, so its inode stays; the folder must exist already.
    void writeOnDisk(const QByteArray& bytes) const {
        QFile disk(filePath());
        ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
        disk.write(bytes);
    }
    QTemporaryDir home;
    // Calls filePath, which uses home, so home must be declared above.
    TwoSlotStateFile file{filePath()};
};

TEST_F(TwoSlotStateFileTest, IsMadeOnceThenWrittenInPlaceWithOneDataSyncEach) {
    EXPECT_FALSE(file.read()) << "no file yet";
    ASSERT_TRUE(file.replace("first"));
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(filePath()).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, mode_t(0600));

    // Recording starts after the first write, because making the file may need syncs of its own.
    sync_calls::record();
    ASSERT_TRUE(file.replace("second"));
    ASSERT_TRUE(file.replace("third"));
    EXPECT_EQ(sync_calls::recorded().size(), 2) << "one sync a write, no folder sync";
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(filePath()).constData(), &after), 0);
    // A write by temporary file and rename would show another inode here.
    EXPECT_EQ(after.st_ino, made.st_ino) << "no temporary file renamed over it";

    EXPECT_EQ(file.read(), std::optional<QByteArray>("third"));
    // The new object has no memory of the writes and must find the newest slot from the disk
    // alone.
    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), std::optional<QByteArray>("third"))
        << "a later run reads it";
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(QFile::exists(filePath()));
    ASSERT_TRUE(file.replace("fourth")) << "made anew after a removal";
    EXPECT_EQ(file.read(), std::optional<QByteArray>("fourth"));
}

// A write torn by a power cut, or a disk that garbles a slot: the slot the
// damage is in, and what must be read then.
struct DamageCase {
    const char* name;
    // The three writes alternate: "one" goes to slot 0, "two" to slot 1, and "three" over "one" in
    // slot 0.
    int damagedSlot; // 0 holds "one" and "three", 1 holds "two"
    qint64 at;       // offset into the slot
    std::optional<QByteArray> read;
};

void PrintTo(const DamageCase& row, std::ostream* out) {
    *out << row.name;
}

class TwoSlotDamage : public TwoSlotStateFileTest,
                      public testing::WithParamInterface<DamageCase> {};

TEST_P(TwoSlotDamage, TheOtherSlotStillHoldsTheContentsBefore) {
    ASSERT_TRUE(file.replace("one"));
    ASSERT_TRUE(file.replace("two"));
    ASSERT_TRUE(file.replace("three"));
    QByteArray bytes = bytesOnDisk();
    // The slot's start in the file plus the offset within the slot.
    const qint64 at = slot_records::slotOffset(GetParam().damagedSlot, TwoSlotStateFile::slotSize) +
                      GetParam().at;
    // XOR with a value other than zero changes the byte whatever it was, so the damage is certain.
    bytes[at] = char(bytes[at] ^ 0x5a);
    writeOnDisk(bytes);

    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), GetParam().read);
}

// Damage in any part of the record in slot 0 makes "three" unreadable and brings back "two".
// Damage in slot 1 leaves "three" as the newest. Offset 200 lies beyond the short record of
// "three", so a change there must not matter.
INSTANTIATE_TEST_SUITE_P(Slots, TwoSlotDamage,
                         testing::Values(DamageCase{"NewestContents", 0, 48, QByteArray("two")},
                                         DamageCase{"NewestSequenceNumber", 0, 5,
                                                    QByteArray("two")},
                                         DamageCase{"NewestLength", 0, 12, QByteArray("two")},
                                         DamageCase{"NewestChecksum", 0, 20, QByteArray("two")},
                                         DamageCase{"OlderSlot", 1, 48, QByteArray("three")},
                                         DamageCase{"PastTheRecord", 0, 200, QByteArray("three")}),
                         testing::PrintToStringParamName());

TEST_F(TwoSlotStateFileTest, AWriteAfterATornOneNeverTouchesTheSlotLeftWhole) {
    ASSERT_TRUE(file.replace("one"));
    ASSERT_TRUE(file.replace("two"));
    // The next write goes to slot 0; a crash tears it.
    QByteArray bytes = bytesOnDisk();
    // Slot 0 still holds "one" here, and the changed byte makes it invalid just as a half-written
    // third record would.
    bytes[slot_records::slotOffset(0, TwoSlotStateFile::slotSize) + 48] = 'X';
    writeOnDisk(bytes);
    TwoSlotStateFile afterCrash(filePath());
    ASSERT_EQ(afterCrash.read(), std::optional<QByteArray>("two"));
    // Must go to the broken slot 0. Written to slot 1 it would destroy "two", the last good
    // contents.
    ASSERT_TRUE(afterCrash.replace("three"));
    EXPECT_EQ(afterCrash.read(), std::optional<QByteArray>("three"));
    bytes = bytesOnDisk();
    bytes[slot_records::slotOffset(0, TwoSlotStateFile::slotSize) + 48] = 'X';
    writeOnDisk(bytes);
    // Breaking slot 0 once more proves it: "two" comes back from slot 1, so the write before left
    // that slot alone. The same object reads the disk again and does not answer from memory.
    EXPECT_EQ(afterCrash.read(), std::optional<QByteArray>("two"));
}

TEST_F(TwoSlotStateFileTest, NoValidSlotReadsAsDamagedNotAsNone) {
    ASSERT_TRUE(file.replace("one"));
    QByteArray bytes = bytesOnDisk();
    // Just one write was made, so no second slot can step in for the broken one.
    bytes[slot_records::slotOffset(0, TwoSlotStateFile::slotSize) + 48] = 'X';
    writeOnDisk(bytes);
    EXPECT_EQ(file.read(), std::optional<QByteArray>(QByteArray()));
    // A file of 100 bytes cannot hold its slots and must still count as damaged, not as missing.
    writeOnDisk(bytes.left(100));
    EXPECT_EQ(file.read(), std::optional<QByteArray>(QByteArray())) << "cut short";
}

TEST_F(TwoSlotStateFileTest, APlainFileOfAnEarlierVersionIsReadThenMadeSlotted) {
    // PosixStateFile writes the bare contents with no slots; reading must recognise this by the
    // absence of the slot file's mark.
    ASSERT_TRUE(PosixStateFile(filePath()).replace("tarvio-period-checkpoint 1\nold"));
    EXPECT_EQ(file.read(), std::optional<QByteArray>("tarvio-period-checkpoint 1\nold"));
    ASSERT_TRUE(file.replace("new"));
    EXPECT_TRUE(bytesOnDisk().startsWith(slot_records::fileMark.toByteArray()));
    EXPECT_EQ(file.read(), std::optional<QByteArray>("new"));
}

TEST_F(TwoSlotStateFileTest, ContentsLargerThanASlotAreWrittenWholeAndBackAgain) {
    // As long as a whole slot, which leaves no room for the record's own header fields.
    const QByteArray large(TwoSlotStateFile::slotSize, 'w');
    ASSERT_TRUE(file.replace("small"));
    ASSERT_TRUE(file.replace(large));
    // The file then holds the bare contents, and the next small write turns it back into slots.
    EXPECT_EQ(bytesOnDisk(), large);
    EXPECT_EQ(file.read(), std::optional<QByteArray>(large));
    ASSERT_TRUE(file.replace("small again"));
    EXPECT_EQ(file.read(), std::optional<QByteArray>("small again"));
}

TEST_F(TwoSlotStateFileTest, AFileRemovedOrReplacedMeanwhileIsMadeAnew) {
    ASSERT_TRUE(file.replace("one"));
    // The object has written here before, so it must notice that its file is gone and not write to
    // one that has no name any more.
    ASSERT_TRUE(QFile::remove(filePath()));
    ASSERT_TRUE(file.replace("two"));
    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), std::optional<QByteArray>("two"));
    writeOnDisk("someone else's");
    ASSERT_TRUE(file.replace("three"));
    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), std::optional<QByteArray>("three"));
    // A file of the very same size renamed into place: only its inode tells.
    const QString beside = filePath() + QStringLiteral(".other");
    // The copy is made while the original exists, so it has an inode of its own.
    ASSERT_TRUE(QFile::copy(filePath(), beside));
    ASSERT_TRUE(QFile::remove(filePath()));
    ASSERT_TRUE(QFile::rename(beside, filePath()));
    ASSERT_TRUE(file.replace("four"));
    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), std::optional<QByteArray>("four"));
    // A second write checks that the file is used normally again after the change.
    ASSERT_TRUE(file.replace("five"));
    EXPECT_EQ(TwoSlotStateFile(filePath()).read(), std::optional<QByteArray>("five"));
}

TEST_F(TwoSlotStateFileTest, AFifoInItsPlaceReadsAsDamagedAtOnce) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(filePath()).path()));
    // Opening a FIFO in the ordinary way waits for the other end, so both read and setAside must
    // avoid that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(file.read(), std::optional<QByteArray>(QByteArray()));
    const QString aside = file.setAside();
    EXPECT_FALSE(aside.isEmpty());
    // Covers the read and the setting aside together; two seconds is ample for calls that do not
    // wait.
    EXPECT_LT(timer.elapsed(), 2000);
    // Setting aside moved the FIFO away, so the state is now "no file" and no longer "damaged".
    EXPECT_FALSE(file.read());
}

} // namespace
