/*
 * Tests PosixFileSystem, which takes DOS paths and works on the POSIX files that the drive links
 * lead to. The tests mostly act through a path such as c:\data\cost.tvc and then check the real
 * file under drive_c/data with Qt, so a wrong translation shows as well as a wrong operation.
 * Appends, renames, copies, listings and directory checks are covered, with much of the weight on
 * failures, which must leave existing files as they were. One parameterised suite puts things that
 * aren't regular files in the journal's place; the full-disk test builds a drive of its own on a
 * small tmpfs.
 */
#include "fakes/failing_disks.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "fakes/sync_calls.h"
#include "platform/posix/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A drive folder in a temporary directory with c: linked to drive_c, which
// holds an empty data directory.
class PosixFileSystemTest : public testing::Test {
protected:
    PosixFileSystemTest() {
        QDir().mkpath(root.path() + QStringLiteral("/dosdevices"));
        // Also makes drive_c, the parent of data, which the link below points to.
        QDir().mkpath(data());
        QFile::link(root.path() + QStringLiteral("/drive_c"),
                    root.path() + QStringLiteral("/dosdevices/c:"));
    }

    QString data() const { return root.path() + QStringLiteral("/drive_c/data"); }
    QByteArray read(const QString& name) const {
        QFile file(data() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(data() + u'/' + name);
        // Ends only this helper when it fails; the test itself runs on with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList dataEntries() const {
        // Without QDir::System a FIFO or a device isn't listed. The names come sorted, so the
        // expected lists must be in that order too.
        return QDir(data()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Must stay above files, whose initialiser reads root.path(): members are built in the order
    // they are declared.
    QTemporaryDir root;
    // Built before the constructor's body makes dosdevices, so the folder needn't exist yet when
    // DosPaths is given its path.
    PosixFileSystem files{DosPaths(root.path() + QStringLiteral("/dosdevices"))};
};

TEST_F(PosixFileSystemTest, AppendCreatesTheFileAndAddsLinesInOrder) {
    EXPECT_TRUE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "one\r\n"));
    // A capital drive letter and a step up and down again must still reach the file of the line
    // above.
    EXPECT_TRUE(files.appendLine(QStringLiteral("C:\\data\\..\\data\\cost.tvc"), "two\r\n"));
    EXPECT_EQ(read(QStringLiteral("cost.tvc")), "one\r\ntwo\r\n");
}

TEST_F(PosixFileSystemTest, LinesFromManyWritersNeverInterleave) {
    // Each line is one write to a file opened for appending, so lines from
    // writers at the same moment land whole, one after another.
    constexpr int writers = 8;
    // 8 writers with 200 lines each make 1600 lines of 3002 bytes, the line end included.
    constexpr int linesEach = 200;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([this, writer] {
            // One letter for each writer, a to h, so a line with two letters in it shows that
            // writes were mixed.
            const QByteArray line = QByteArray(3000, char('a' + writer)) + "\r\n";
            for (int i = 0; i < linesEach; ++i)
                files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), line);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QList<QByteArray> lines = read(QStringLiteral("cost.tvc")).split('\n');
    // The text ends in a newline, so split gives one empty piece after the last line: 1601 pieces
    // for 1600 lines. A lost append shows here, since the threads don't check their results.
    ASSERT_EQ(lines.size(), writers * linesEach + 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // 3000 letters and the carriage return, which stays because the split is at the newline
        // alone.
        ASSERT_EQ(line.size(), 3001) << "line " << i;
        ASSERT_EQ(line.count(line[0]), 3000) << "line " << i;
    }
}

TEST_F(PosixFileSystemTest, AppendFailsForAMissingDirectoryOrDrive) {
    EXPECT_FALSE(files.appendLine(QStringLiteral("c:\\nowhere\\cost.tvc"), "x\r\n"));
    EXPECT_FALSE(files.appendLine(QStringLiteral("q:\\data\\cost.tvc"), "x\r\n"));
    // The append must not make the missing folder on its way to failing.
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/drive_c/nowhere")));
}

TEST_F(PosixFileSystemTest, AppendFailsWhenTheWriteFails) {
    // /dev/full answers each write with ENOSPC, so no line can be stored there. The path is a
    // POSIX one, without a drive letter.
    EXPECT_FALSE(files.appendLine(QStringLiteral("/dev/full"), "x\r\n"));
}

TEST_F(PosixFileSystemTest, AppendFailsOnAWriteProtectedFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes to any file";
    write(QStringLiteral("cost.tvc"), "kept\r\n");
    ::chmod(QFile::encodeName(data() + QStringLiteral("/cost.tvc")).constData(), 0444);
    EXPECT_FALSE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "x\r\n"));
    EXPECT_EQ(read(QStringLiteral("cost.tvc")), "kept\r\n");
}

TEST_F(PosixFileSystemTest, ALineIsOnTheDiskBeforeTheAppendSucceeds) {
    write(QStringLiteral("cost.tvc"), "one\r\n");
    sync_calls::record();
    EXPECT_TRUE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "two\r\n"));
    const QList<SyncCall> syncs = sync_calls::recorded();
    ASSERT_EQ(syncs.size(), 1);
    // The contents are those at the time of the sync; a sync made before the write would show the
    // first line alone.
    EXPECT_EQ(syncs[0].contents, "one\r\ntwo\r\n");
}

TEST_F(PosixFileSystemTest, ALineThatCannotBeSyncedIsTakenBack) {
    write(QStringLiteral("cost.tvc"), "one\r\n");
    sync_calls::record();
    sync_calls::failNext();
    EXPECT_FALSE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "two\r\n"));
    // The line is already in the file when its sync fails, so a false result has to mean that the
    // file was cut back to the 5 bytes it had. Otherwise a caller that tries again would leave the
    // line there twice.
    EXPECT_EQ(read(QStringLiteral("cost.tvc")), "one\r\n") << "a later try writes it once";
}

TEST_F(PosixFileSystemTest, ANewJournalIsTheOwnersAlone) {
    // This mask would let 0644 through, so the 0600 expected below must come from the mode the
    // append itself asks for.
    const mode_t savedMask = ::umask(022);
    EXPECT_TRUE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "one\r\n"));
    ::umask(savedMask);
    struct stat status {};
    // An ASSERT, since a failed stat would leave the struct zeroed and the mode check without
    // meaning.
    ASSERT_EQ(::stat(QFile::encodeName(data() + QStringLiteral("/cost.tvc")).constData(), &status),
              0);
    EXPECT_EQ(status.st_mode & 0777, mode_t(0600));
}

TEST_F(PosixFileSystemTest, AppendThroughALinkToAFileWritesThatFile) {
    write(QStringLiteral("real.tvc"), "one\r\n");
    QFile::link(data() + QStringLiteral("/real.tvc"), data() + QStringLiteral("/cost.tvc"));
    // A link is no reason to refuse in itself; what counts is what it leads to. The link to a
    // device among the odd journals is refused.
    EXPECT_TRUE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "two\r\n"));
    EXPECT_EQ(read(QStringLiteral("real.tvc")), "one\r\ntwo\r\n");
}

// Something other than a regular file where the journal should be. Each is
// refused at once, without waiting, and is left as it was.
struct OddJournal {
    // Serves as the test's name suffix through PrintToStringParamName, so it must be unique and
    // hold no spaces or punctuation.
    const char* name;
    // Makes it; gives a descriptor the test keeps open meanwhile, or -1.
    std::function<int(const QByteArray& path)> make;
};

ROW_PRINTS_ITS_NAME(OddJournal)

class OddJournals : public PosixFileSystemTest, public testing::WithParamInterface<OddJournal> {};

TEST_P(OddJournals, AreRefusedAtOnce) {
    const int held = GetParam().make(QFile::encodeName(data() + QStringLiteral("/cost.tvc")));
    // A plain blocking open of a FIFO waits for the other end, for writing as for reading, so code
    // that opened it that way would hang here rather than fail.
    EXPECT_FALSE(files.appendLine(QStringLiteral("c:\\data\\cost.tvc"), "line\r\n"));
    EXPECT_FALSE(files.copyFile(QStringLiteral("c:\\data\\cost.tvc"),
                                QStringLiteral("c:\\data\\tarvio.txt")));
    // The refusal has to come before a destination is made.
    EXPECT_FALSE(QFile::exists(data() + QStringLiteral("/tarvio.txt")));
    if (held >= 0) {
        char got = 0;
        // The descriptor doesn't block: an empty FIFO gives 0 when no writer has it open and -1
        // when one has. A result of 1 would be a byte of the refused line.
        EXPECT_LE(::read(held, &got, 1), 0) << "nothing went into the FIFO";
        ::close(held);
    }
}

int makeFifo(const QByteArray& path) {
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(::mkfifo(path.constData(), 0600), 0);
    return -1;
}

INSTANTIATE_TEST_SUITE_P(
    Journals, OddJournals,
    testing::Values(OddJournal{"AFifoNobodyReads", makeFifo},
                    OddJournal{"AFifoSomeoneReads",
                               [](const QByteArray& path) {
                                   makeFifo(path);
                                   // O_NONBLOCK lets the reader open at once with no writer there.
                                   // With a reader present, a writer's non-blocking open would
                                   // succeed as well, so the append can't rely on that open to
                                   // fail.
                                   return ::open(path.constData(), O_RDONLY | O_NONBLOCK);
                               }},
                    OddJournal{"ALinkToADevice",
                               [](const QByteArray& path) {
                                   // /dev/null takes whatever is written, so an append that only
                                   // looked at the result of its write would report success and
                                   // lose the line.
                                   EXPECT_EQ(::symlink("/dev/null", path.constData()), 0);
                                   return -1;
                               }},
                    OddJournal{"AFolder",
                               [](const QByteArray& path) {
                                   EXPECT_EQ(::mkdir(path.constData(), 0700), 0);
                                   return -1;
                               }}),
    testing::PrintToStringParamName());

TEST_F(PosixFileSystemTest, RenameMovesTheFile) {
    write(QStringLiteral("cost.tvc"), "lines\r\n");
    EXPECT_TRUE(files.renameFile(QStringLiteral("c:\\data\\cost.tvc"),
                                 QStringLiteral("c:\\data\\cost595.tvc")));
    EXPECT_EQ(dataEntries(), QStringList{QStringLiteral("cost595.tvc")});
    EXPECT_EQ(read(QStringLiteral("cost595.tvc")), "lines\r\n");
}

TEST_F(PosixFileSystemTest, RenameNeverReplacesAnExistingFile) {
    write(QStringLiteral("cost.tvc"), "new\r\n");
    write(QStringLiteral("cost595.tvc"), "old\r\n");
    // A plain POSIX rename replaces an existing target without a word, so the refusal needs more
    // than that call.
    EXPECT_FALSE(files.renameFile(QStringLiteral("c:\\data\\cost.tvc"),
                                  QStringLiteral("c:\\data\\cost595.tvc")));
    EXPECT_EQ(read(QStringLiteral("cost.tvc")), "new\r\n");
    EXPECT_EQ(read(QStringLiteral("cost595.tvc")), "old\r\n");
}

TEST_F(PosixFileSystemTest, RenameFailsWithoutASourceOrADrive) {
    EXPECT_FALSE(files.renameFile(QStringLiteral("c:\\data\\cost.tvc"),
                                  QStringLiteral("c:\\data\\cost595.tvc")));
    // Now the source exists, so the missing drive is the only cause left for the second failure.
    write(QStringLiteral("cost.tvc"), "x");
    EXPECT_FALSE(
        files.renameFile(QStringLiteral("c:\\data\\cost.tvc"), QStringLiteral("q:\\cost595.tvc")));
    EXPECT_EQ(dataEntries(), QStringList{QStringLiteral("cost.tvc")});
}

TEST_F(PosixFileSystemTest, CopyReplacesTheDestinationAndLeavesNoTemporaryFile) {
    write(QStringLiteral("cost595.tvc"), "archived\r\n");
    // 31 bytes against the 10 of the new contents, so writing over the old copy without cutting it
    // would leave a tail behind.
    write(QStringLiteral("tarvio.txt"), "an older, longer working copy\r\n");
    EXPECT_TRUE(files.copyFile(QStringLiteral("c:\\data\\cost595.tvc"),
                               QStringLiteral("c:\\data\\tarvio.txt")));
    EXPECT_EQ(read(QStringLiteral("tarvio.txt")), "archived\r\n");
    EXPECT_EQ(dataEntries(),
              QStringList({QStringLiteral("cost595.tvc"), QStringLiteral("tarvio.txt")}));
}

TEST_F(PosixFileSystemTest, FailedCopyLeavesTheDestinationAsItWas) {
    write(QStringLiteral("tarvio.txt"), "previous\r\n");
    EXPECT_FALSE(files.copyFile(QStringLiteral("c:\\data\\missing.tvc"),
                                QStringLiteral("c:\\data\\tarvio.txt")));
    // Here the source is good and the destination's folder is missing; the call above had it the
    // other way round.
    EXPECT_FALSE(files.copyFile(QStringLiteral("c:\\data\\tarvio.txt"),
                                QStringLiteral("c:\\nowhere\\tarvio.txt")));
    EXPECT_EQ(read(QStringLiteral("tarvio.txt")), "previous\r\n");
    EXPECT_EQ(dataEntries(), QStringList{QStringLiteral("tarvio.txt")});
}

TEST_F(PosixFileSystemTest, ACopyTheDiskCannotTakeKeepsTheOldWorkingCopy) {
    write(QStringLiteral("cost595.tvc"), QByteArray(20000, 'j'));
    write(QStringLiteral("tarvio.txt"), "previous\r\n");
    {
        // Starts only after both files are written, since the source's 20000 bytes are themselves
        // over the 4096 allowed, and ends with the block.
        const WriteLimit diskTakesLittle(4096);
        EXPECT_FALSE(files.copyFile(QStringLiteral("c:\\data\\cost595.tvc"),
                                    QStringLiteral("c:\\data\\tarvio.txt")));
    }
    EXPECT_EQ(read(QStringLiteral("tarvio.txt")), "previous\r\n");
    EXPECT_EQ(dataEntries(),
              QStringList({QStringLiteral("cost595.tvc"), QStringLiteral("tarvio.txt")}));
}

TEST(PosixFileSystemOnAFullDisk, ACopyKeepsTheOldWorkingCopy) {
    const SmallTmpfs disk;
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // The link leads back to the folder it lies in, so the small disk is both the drive folder and
    // drive c:, and c:\tarvio.txt is tarvio.txt at its top.
    QFile::link(disk.path(), disk.path() + QStringLiteral("/c:"));
    PosixFileSystem files{DosPaths(disk.path())};
    ASSERT_TRUE(files.appendLine(QStringLiteral("c:\\cost.tvc"), "line\r\n"));
    ASSERT_TRUE(files.copyFile(QStringLiteral("c:\\cost.tvc"), QStringLiteral("c:\\tarvio.txt")));
    // The journal grows after the first copy, so the old copy with one line can be told from a new
    // one with two. It must happen before the disk is filled, as it needs room itself.
    ASSERT_TRUE(files.appendLine(QStringLiteral("c:\\cost.tvc"), "another line\r\n"));
    disk.fill();

    EXPECT_FALSE(files.copyFile(QStringLiteral("c:\\cost.tvc"), QStringLiteral("c:\\tarvio.txt")));
    QFile copy(disk.path() + QStringLiteral("/tarvio.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "line\r\n");
}

TEST_F(PosixFileSystemTest, MatchingEntriesFollowTheDosPattern) {
    write(QStringLiteral("cost.tvc"), "");
    write(QStringLiteral("COST595.TVC"), "");
    write(QStringLiteral(".hidden.tvc"), "");
    write(QStringLiteral("notes.txt"), "");
    write(QStringLiteral("README"), "");
    QDir(data()).mkdir(QStringLiteral("old.tvc"));
    ::mkfifo(QFile::encodeName(data() + QStringLiteral("/pipe.tvc")).constData(), 0600);
    using Kinds = FileSystem::EntryKinds;

    // Case doesn't matter in the match or in the order: cost.tvc comes before COST595.TVC because
    // a dot sorts before a 5. The dot file, the folder and the FIFO all end in .tvc and are left
    // out.
    EXPECT_EQ(files.matchingEntries(QStringLiteral("c:\\data\\*.tvc"), Kinds::FilesOnly),
              QStringList({QStringLiteral("cost.tvc"), QStringLiteral("COST595.TVC")}));
    // Asking for directories adds old.tvc, but still neither the FIFO nor the dot file.
    EXPECT_EQ(files.matchingEntries(QStringLiteral("C:\\data\\..\\data\\*.TVC"),
                                    Kinds::FilesAndDirectories),
              QStringList({QStringLiteral("cost.tvc"), QStringLiteral("COST595.TVC"),
                           QStringLiteral("old.tvc")}));
    // As in DOS, *.* also takes a name without a dot, so README is listed.
    EXPECT_EQ(files.matchingEntries(QStringLiteral("c:\\data\\*.*"), Kinds::FilesOnly),
              QStringList({QStringLiteral("cost.tvc"), QStringLiteral("COST595.TVC"),
                           QStringLiteral("notes.txt"), QStringLiteral("README")}));
    // The three question marks are filled by 595; cost.tvc has nothing to put there and doesn't
    // match.
    EXPECT_EQ(files.matchingEntries(QStringLiteral("c:\\data\\cost???.tvc"), Kinds::FilesOnly),
              QStringList{QStringLiteral("COST595.TVC")});
}

TEST_F(PosixFileSystemTest, MatchingEntriesOfAMissingDirectoryOrDriveAreNone) {
    using Kinds = FileSystem::EntryKinds;
    // A folder that isn't there gives the same empty list as one without a match, so a caller
    // can't tell the two apart from the result.
    EXPECT_TRUE(
        files.matchingEntries(QStringLiteral("c:\\nowhere\\*.tvc"), Kinds::FilesOnly).isEmpty());
    EXPECT_TRUE(
        files.matchingEntries(QStringLiteral("q:\\*.*"), Kinds::FilesAndDirectories).isEmpty());
}

TEST_F(PosixFileSystemTest, ADriveRootIsADirectoryWhereItsLinkLeadsToOne) {
    const QString drives = root.path() + QStringLiteral("/dosdevices");
    QDir().mkpath(root.path() + QStringLiteral("/empty"));
    ASSERT_TRUE(
        QFile::link(root.path() + QStringLiteral("/empty"), drives + QStringLiteral("/g:")));
    // Making a symbolic link doesn't check its target, so h: can be made although nothing is at
    // /gone.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone"), drives + QStringLiteral("/h:")));
    write(QStringLiteral("cost.tvc"), "x");

    EXPECT_TRUE(files.directoryExists(QStringLiteral("g:\\"))) << "an empty drive";
    EXPECT_TRUE(files.directoryExists(QStringLiteral("c:\\data")));
    EXPECT_FALSE(files.directoryExists(QStringLiteral("h:\\"))) << "a link that leads nowhere";
    EXPECT_FALSE(files.directoryExists(QStringLiteral("q:\\"))) << "a drive without a link";
    // The path exists but is a file, so existence alone isn't enough for a true result.
    EXPECT_FALSE(files.directoryExists(QStringLiteral("c:\\data\\cost.tvc")));
}

} // namespace
