/*
 * Tests PosixLineLog on real files: append() makes the missing folders and the log, closed to
 * group and others, and tail() gives back the last bytes. Something that isn't a regular file in
 * the log's place must make append() fail at once.
 */
#include "fakes/qt_printers.h"
#include "platform/posix/posix_line_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(PosixLineLogTest, AppendsToAPrivateLogInAPrivateFolder) {
    QTemporaryDir home;
    PosixLineLog log(home.filePath("state/tarvio/connections.log"));
    EXPECT_TRUE(log.tail(100).isEmpty()) << "no log yet";
    ASSERT_TRUE(log.append("one\n"));
    ASSERT_TRUE(log.append("two\nthree\n"));
    QFile file(log.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("one\ntwo\nthree\n"));
    // An empty set after the mask means that neither group nor others may read.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(QFileInfo(home.filePath("state/tarvio")).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    // Counts bytes: "three" and its newline are 6. The 1000 asked for below are more than the 14
    // in the file, which gives the whole log.
    EXPECT_EQ(log.tail(6), QByteArray("three\n"));
    EXPECT_EQ(log.tail(1000), QByteArray("one\ntwo\nthree\n"));
}

TEST(PosixLineLogTest, AFifoOrAFolderInItsPlaceIsRefusedWithoutWaiting) {
    QTemporaryDir home;
    const QString fifo = home.filePath("connections.log");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    PosixLineLog log(fifo);
    // Nobody reads the FIFO, so a blocking open would hang the test here.
    EXPECT_FALSE(log.append("one\n"));
    EXPECT_TRUE(log.tail(100).isEmpty());
    ASSERT_TRUE(QDir().mkpath(home.filePath("folder.log")));
    EXPECT_FALSE(PosixLineLog(home.filePath("folder.log")).append("one\n"));
}

} // namespace
