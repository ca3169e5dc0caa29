/*
 * Tests replaceFileDurably() on real files: the order of its syncs, the modes it leaves, what it
 * does with a link, and how it fails. The fixture gives each test a fresh folder and the path of
 * info.ini in it, and the free helpers read back contents, mode bits and folder entries. The two
 * failure rows run through one parameterised test, which asks the same of both: the old bytes, no
 * extra entry in the folder, and an error that names the target. The last two tests do without the
 * fixture, one because it needs a disk that can be filled.
 */
#include "fakes/failing_disks.h"
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "fakes/sync_calls.h"
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // The marker keeps a file that can't be opened apart from one that is empty, and shows up
    // readably when a comparison fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT returns from this helper only; the test that called it goes on, with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits, so a regular
    // file with st_mode 0100640 gives 0640. If stat fails, the zeroed struct gives 0.
    return status.st_mode & 07777;
}

QStringList entriesOf(const QString& folder) {
    // Hidden brings in names that begin with a dot, so a temporary file left behind under such a
    // name still breaks the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class DurableFileTest : public testing::Test {
protected:
    QString target() const { return folder.filePath(QStringLiteral("info.ini")); }

    QTemporaryDir folder;
};

TEST_F(DurableFileTest, TheNewContentsAreSyncedBeforeTheRenameAndTheFolderAfterIt) {
    put(target(), "old\n");
    sync_calls::record(QFile::encodeName(target()));
    EXPECT_TRUE(replaceFileDurably(target(), "new contents\n"));

    EXPECT_EQ(contentsOf(target()), "new contents\n");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("info.ini")});
    const QList<SyncCall> syncs = sync_calls::recorded();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(syncs.size(), 2);
    EXPECT_FALSE(syncs[0].ofDirectory);
    EXPECT_EQ(syncs[0].contents, "new contents\n") << "the temporary file, whole";
    EXPECT_TRUE(syncs[1].ofDirectory);
    // Old contents here would mean that the folder was synced before the rename, and the rename
    // itself could then be lost in a crash.
    EXPECT_EQ(syncs[1].contents, "new contents\n") << "the folder, once the name is the new file's";
}

TEST_F(DurableFileTest, ANewFileIsTheOwnersAloneAndAReplacedOneKeepsItsMode) {
    // With no mask, the 0600 has to come from the mode the file is created with; a file made with
    // 0666 would show as 0666 here.
    const mode_t savedMask = ::umask(0);
    EXPECT_TRUE(replaceFileDurably(target(), "a"));
    EXPECT_EQ(modeOf(target()), mode_t(0600));

    ::chmod(QFile::encodeName(target()).constData(), 0640);
    // 0640 differs from the 0600 of a new file, so this tells a mode carried over from one set
    // afresh.
    EXPECT_TRUE(replaceFileDurably(target(), "b"));
    EXPECT_EQ(modeOf(target()), mode_t(0640));
    ::umask(savedMask);
}

TEST_F(DurableFileTest, ALinkIsFollowedAndStaysALink) {
    QDir(folder.path()).mkdir(QStringLiteral("kept"));
    const QString real = folder.filePath(QStringLiteral("kept/info.ini"));
    put(real, "old\n");
    QFile::link(real, target());

    EXPECT_TRUE(replaceFileDurably(target(), "new\n"));
    // A rename onto the link's own path would put a regular file in its place and leave the old
    // contents in kept/info.ini.
    EXPECT_TRUE(QFileInfo(target()).isSymLink());
    EXPECT_EQ(contentsOf(real), "new\n");
    EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("kept"))),
              QStringList{QStringLiteral("info.ini")});
}

// How a write can fail; each leaves the old file as it was.
struct Failure {
    // Becomes part of the test's name through PrintToStringParamName, so it must be unique among
    // the rows and hold no spaces or punctuation.
    const char* name;
    std::function<std::shared_ptr<void>()> arrange; // the failure lasts while the result lives
};

ROW_PRINTS_ITS_NAME(Failure)

class DurableFileFailures : public DurableFileTest, public testing::WithParamInterface<Failure> {};

TEST_P(DurableFileFailures, KeepTheOldFileRemoveTheTemporaryOneAndSaySo) {
    put(target(), "old contents\n");
    QString error;
    {
        const std::shared_ptr<void> failing = GetParam().arrange();
        // 20000 bytes are far more than the 4096 given to WriteLimit, so that row can't take the
        // new contents whole.
        EXPECT_FALSE(replaceFileDurably(target(), QByteArray(20000, 'n'), &error));
    }
    EXPECT_EQ(contentsOf(target()), "old contents\n");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("info.ini")});
    EXPECT_TRUE(error.contains(target())) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Writes, DurableFileFailures,
                         testing::Values(Failure{"AWriteCutShort",
                                                 [] { return std::make_shared<WriteLimit>(4096); }},
                                         Failure{"AFailingSync",
                                                 [] {
                                                     sync_calls::record();
                                                     sync_calls::failNext();
                                                     // The failure is armed for one coming sync and isn't
                                                     // tied to an object, so there is nothing to keep
                                                     // alive. That sync is the temporary file's, which
                                                     // comes before the rename, so the old file is still
                                                     // in place.
                                                     return std::shared_ptr<void>();
                                                 }}),
                         testing::PrintToStringParamName());

TEST(DurableFile, AFullFileSystemKeepsTheOldFile) {
    const SmallTmpfs disk;
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString target = disk.path() + QStringLiteral("/info.ini");
    put(target, "old contents\n");
    // The old file has to be written first, while there is room. Filling leaves an entry named
    // filler, which is why the listing below expects two names.
    disk.fill();

    QString error;
    EXPECT_FALSE(replaceFileDurably(target, "new contents\n", &error));
    EXPECT_EQ(contentsOf(target), "old contents\n");
    EXPECT_EQ(entriesOf(disk.path()),
              QStringList({QStringLiteral("filler"), QStringLiteral("info.ini")}));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left"))) << error.toStdString();
}

TEST(DurableFile, AMissingFolderIsAFailure) {
    QTemporaryDir folder;
    QString error;
    EXPECT_FALSE(
        replaceFileDurably(folder.filePath(QStringLiteral("missing/info.ini")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
