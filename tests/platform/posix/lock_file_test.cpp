/*
 * Tests takeLockFile() and the JournalLock it returns, whose lifetime is that of the lock: the
 * file is there while the object lives, and its end removes the file only if it is still the
 * holder's own. A result that isn't held says through busy whether another holder was in the way
 * or the lock could not be made at all. The last test goes through appendJournalLine() instead,
 * with several threads on one journal, and checks the file they leave.
 */
#include "fakes/qt_printers.h"
#include "journal/journal_append.h"
#include "platform/posix/lock_file.h"
#include "platform/posix/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class LockFileTest : public testing::Test {
protected:
    QByteArray lockPath() const { return QFile::encodeName(folder.filePath(".cost.tvc.lock")); }
    bool lockExists() const { return QFile::exists(QFile::decodeName(lockPath())); }

    QTemporaryDir folder;
};

TEST_F(LockFileTest, IsAFileOfItsMakerWhileHeldAndGoneAfter) {
    {
        const JournalLock lock = takeLockFile(lockPath());
        ASSERT_TRUE(lock.held);
        QFile file(QFile::decodeName(lockPath()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QByteArray::number(::getpid())));
    }
    EXPECT_FALSE(lockExists());
}

TEST_F(LockFileTest, AHeldLockIsWaitedForAndThenGivenUp) {
    const JournalLock first = takeLockFile(lockPath());
    ASSERT_TRUE(first.held);
    // The 100ms end the wait long before the 10s after which a lock counts as left behind. The
    // takeover test turns the two round, with 100ms against 5s, so there the lock is taken.
    const JournalLock second = takeLockFile(lockPath(), LockWaits{10s, 100ms, 10ms});
    EXPECT_FALSE(second.held);
    EXPECT_TRUE(second.busy);
    EXPECT_TRUE(lockExists()) << "the holder's lock stays";
}

TEST_F(LockFileTest, ALockLeftByAWriterThatEndedIsTakenOverAndNotRemovedByIt) {
    QFile left(QFile::decodeName(lockPath()));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("othermachine 4711 1f\n");
    left.close();

    // Held in an optional so that reset() can end the lock at a chosen point, with the file
    // checked afterwards.
    std::optional<JournalLock> taken;
    taken = takeLockFile(lockPath(), LockWaits{100ms, 5s, 10ms});
    ASSERT_TRUE(taken->held);
    EXPECT_FALSE(taken->busy);
    // Taken over in turn while stalled: the new holder's lock is not ours to remove.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(lockPath())));
    // Same path, other contents: the path alone can't tell the lock's destructor that the file has
    // changed hands.
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("thirdmachine 1 2\n");
    left.close();
    taken.reset();
    EXPECT_TRUE(lockExists());
}

TEST_F(LockFileTest, AMissingFolderIsAFailureNotAWait) {
    const JournalLock lock =
        takeLockFile(QFile::encodeName(folder.filePath("nowhere/.cost.tvc.lock")));
    EXPECT_FALSE(lock.held);
    EXPECT_FALSE(lock.busy);
}

// Writers in one process, each with a file system of its own, take turns by
// the lock: every line lands whole and once, and the lock is gone after.
TEST_F(LockFileTest, WritersTakingTurnsLoseNoLine) {
    QDir().mkpath(folder.filePath("dosdevices"));
    QDir().mkpath(folder.filePath("data"));
    // Makes c: lead to the data folder, so c:\cost.tvc is data/cost.tvc and its lock is
    // data/.cost.tvc.lock.
    QFile::link(folder.filePath("data"), folder.filePath("dosdevices/c:"));
    const QString journal = QStringLiteral("c:\\cost.tvc");
    constexpr int writers = 4;
    constexpr int linesEach = 50;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            PosixFileSystem files{DosPaths(folder.filePath("dosdevices"))};
            for (int i = 0; i < linesEach; ++i) {
                // The padding differs for each writer, so mixed lines match no expected one.
                // Writer 2 at 5 gives "2", a tab, "5", 14 x's and the line end, 19 bytes in all.
                const QByteArray line = QByteArray::number(writer) + '\t' + QByteArray::number(i) +
                                        QByteArray(writer * 7, 'x') + "\r\n";
                EXPECT_EQ(appendJournalLine(files, journal, line, {}), AppendOutcome::Written);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    QFile file(folder.filePath("data/cost.tvc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    EXPECT_EQ(all.count("\r\n"), writers * linesEach);
    for (int writer = 0; writer < writers; ++writer)
        for (int i = 0; i < linesEach; ++i)
            EXPECT_EQ(all.count(QByteArray::number(writer) + '\t' + QByteArray::number(i) +
                                QByteArray(writer * 7, 'x') + "\r\n"),
                      1);
    EXPECT_FALSE(QFile::exists(folder.filePath("data/.cost.tvc.lock")));
}

} // namespace
