/*
 * Checks that replaceFileDurably puts new content in place with the right permissions, and that a
 * failure leaves the old entry alone. The helpers look at the disk itself after each call:
 * content, mode bits and the full list of the folder, where a leftover temporary file would show.
 */
#include "fakes/qt_printers.h"
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // The mask drops the file type bits, so the result compares directly with a value such as
    // 0600.
    return info.st_mode & 07777;
}

class DurableFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QStringList entries() const {
        // Hidden entries count too, since a temporary file may have a name that starts with a dot.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir folder;
};

TEST_F(DurableFileTest, ANewFileIsTheOwnersOnlyAndNothingElseIsLeftBeside) {
    QString error;
    ASSERT_TRUE(replaceFileDurably(path("state"), "one\n", &error)) << qPrintable(error);
    EXPECT_EQ(contentsOf(path("state")), "one\n");
    EXPECT_EQ(modeOf(path("state")), mode_t(0600));
    EXPECT_EQ(entries(), QStringList{"state"});
}

TEST_F(DurableFileTest, AReplacedFileKeepsItsPermissions) {
    ASSERT_TRUE(replaceFileDurably(path("info.ini"), "old"));
    ::chmod(QFile::encodeName(path("info.ini")).constData(), 0644);
    // The mode was set to 0644 after the first write, so a replacement that simply made a new file
    // with 0600 would be noticed below.
    ASSERT_TRUE(replaceFileDurably(path("info.ini"), QByteArray(100000, 'x')));
    EXPECT_EQ(contentsOf(path("info.ini")), QByteArray(100000, 'x'));
    EXPECT_EQ(modeOf(path("info.ini")), mode_t(0644));
}

TEST_F(DurableFileTest, AFailureSaysWhatFailedAndLeavesTheOldOneAsItWas) {
    QString error;
    // The parent folder does not exist, and the error text has to name the path concerned.
    EXPECT_FALSE(replaceFileDurably(path("missing/state"), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << qPrintable(error);

    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    // Cleared so that the text checked below can only come from the second failure.
    error.clear();
    EXPECT_FALSE(replaceFileDurably(path("taken"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path("taken")).isDir());
    EXPECT_EQ(entries(), QStringList{"taken"}) << "no temporary file is left";
}

} // namespace
