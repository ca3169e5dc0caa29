/*
 * Saves, reads, removes and sets aside one small file, and checks how it tells three states apart:
 * no file gives an empty optional, a damaged one an empty byte array, a good one its contents.
 * Callers can thus treat a first start differently from lost data. The fixture's state folder does
 * not exist at first, so the first replace has to make it.
 */
#include "fakes/fifo_in_place.h"
#include "fakes/qt_printers.h"
#include "platform/posix/posix_state_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PosixStateFileTest : public ::testing::Test {
protected:
    QString folderPath() const { return home.filePath(QStringLiteral("state/tarvio")); }
    QTemporaryDir home;
    // Built from home's path, so home must be declared first.
    PosixStateFile file{home.filePath(QStringLiteral("state/tarvio/period.checkpoint"))};
};

TEST_F(PosixStateFileTest, IsWrittenIntoAPrivateFolderReadBackAndRemoved) {
    EXPECT_FALSE(file.read()) << "no file yet";
    EXPECT_TRUE(file.remove()) << "removing no file is no failure";
    ASSERT_TRUE(file.replace("checkpoint"));
    EXPECT_EQ(file.read(), std::optional<QByteArray>("checkpoint"));
    struct stat folder {};
    ::stat(QFile::encodeName(folderPath()).constData(), &folder);
    // No access for group or others, whatever the umask of the test run.
    EXPECT_EQ(folder.st_mode & 0777, mode_t(0700));
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(file.read());
}

TEST_F(PosixStateFileTest, AnOversizedFileReadsAsDamagedNotAsNone) {
    // One byte over the limit; the write succeeds, and it is the read that refuses.
    ASSERT_TRUE(file.replace(QByteArray(PosixStateFile::maxSize + 1, 'x')));
    EXPECT_EQ(file.read(), std::optional<QByteArray>(QByteArray()));
}

// The checkpoint and the alert memory are read at start: a FIFO in their
// place reads as damaged at once.
TEST_F(PosixStateFileTest, AFifoReadsAsDamagedWithoutWaiting) {
    // No replace has run here, so the folder for the FIFO must be made by hand.
    ASSERT_TRUE(QDir().mkpath(folderPath()));
    const FifoInPlace fifo(file.path());
    ASSERT_TRUE(fifo.isMade());
    // Two optionals are nested: the outer one is empty when the read had to wait, the inner one is
    // what read gave.
    const auto contents = fifo.withoutWaiting([&] { return file.read(); });
    ASSERT_TRUE(contents) << "the read waits for the FIFO";
    EXPECT_EQ(*contents, std::optional<QByteArray>(QByteArray()));
}

TEST_F(PosixStateFileTest, SettingAsideNeverReplacesAnEarlierFileSetAside) {
    ASSERT_TRUE(file.replace("first"));
    // setAside moves the file away and gives its new path, so the next replace starts with the
    // name free.
    const QString first = file.setAside();
    ASSERT_TRUE(file.replace("second"));
    const QString second = file.setAside();

    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_FALSE(file.read());
    QFile firstFile(first);
    QFile secondFile(second);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(secondFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), "first");
    EXPECT_EQ(secondFile.readAll(), "second");
    EXPECT_TRUE(file.setAside().isEmpty()) << "no file to set aside";
}

TEST(PosixStateFilePath, FollowsXdgStateHome) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(PosixStateFile::defaultPath("period.checkpoint"),
              QStringLiteral("/somewhere/state/tarvio/period.checkpoint"));
    // A relative path is not accepted from XDG_STATE_HOME; the default under the home folder is
    // used in its place.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(PosixStateFile::defaultPath("x"), QDir::homePath() + "/.local/state/tarvio/x");
    qputenv("XDG_STATE_HOME", saved);
}

} // namespace
