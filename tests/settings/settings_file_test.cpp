/*
 * Checks reading and writing single settings in a file on disk, with the stress on writes that
 * cannot be done. A test prepares the file or an obstacle in its place, calls the read and write
 * helpers, and compares the bytes on disk. A failed read gives the default, and a failed write
 * returns false and leaves what was there before. Further tests cover links, permissions, a FIFO
 * and the default location.
 */
#include "fakes/failing_disks.h"
#include "fakes/qt_printers.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsFileTest : public testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("tarvio/info.ini")) const {
        return folder.path() + u'/' + name;
    }
    // Puts raw bytes in place without SettingsFile, so a test can start from content that a normal
    // write would not produce.
    void store(const QByteArray& text) const {
        QDir().mkpath(folder.path() + QStringLiteral("/tarvio"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray stored() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // This helper and the next make a new SettingsFile for each call, so a value can pass from a
    // write to a read only through the disk.
    QString read(const QString& key, const QString& defaultText = QStringLiteral("dflt")) const {
        return readSetting(settingsSection, key, defaultText, SettingsFile(path()));
    }
    bool write(const QString& key, const QString& value) const {
        return writeSetting(settingsSection, key, value, SettingsFile(path()));
    }

    QTemporaryDir folder;
};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultAndTheFirstWriteMakesFolderAndFile) {
    EXPECT_EQ(read(QStringLiteral("RateH"), QStringLiteral("770")), QStringLiteral("770"));
    EXPECT_FALSE(QFile::exists(path())) << "a read never makes the file";

    EXPECT_TRUE(write(QStringLiteral("RateH"), QStringLiteral("800")));
    EXPECT_EQ(stored(), QByteArray("[Tarvio]\nRateH=800\n"));
    EXPECT_EQ(read(QStringLiteral("rateh")), QStringLiteral("800"));
}

TEST_F(SettingsFileTest, WriteKeepsEveryOtherLineByteForByte) {
    const QByteArray before = "; Tarvio settings\r\n[Other]\r\nx = 1\r\n\r\n[Tarvio]\r\n"
                              "RateH=770\r\nodd line\r\nTop=0\r\n";
    store(before);
    EXPECT_TRUE(write(QStringLiteral("Top"), QStringLiteral("120")));
    // The expected text is the old one with a single replacement, so the CRLF ends, the comment
    // and the odd line have to survive unchanged.
    QByteArray expected = before;
    expected.replace("Top=0", "Top=120");
    EXPECT_EQ(stored(), expected);
}

TEST_F(SettingsFileTest, ValueIsCutToItsFirst127Characters) {
    // The letter takes two bytes in UTF-8, so a limit counted in bytes would keep only about half
    // as many characters.
    const QString longValue = QString(200, u'\u00e4');
    EXPECT_TRUE(write(QStringLiteral("File"), longValue));
    EXPECT_EQ(read(QStringLiteral("File")), longValue.left(127)) << "counted in characters";
    // The default goes through the same cut as a stored value.
    EXPECT_EQ(read(QStringLiteral("Missing"), longValue), longValue.left(127));

    QString emoji;
    // 70 emoji make 140 UTF-16 units. A cut at 127 would split the 64th pair, so the value ends
    // after 63 whole ones, at 126 units.
    for (int i = 0; i < 70; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x93\x9E"); // two UTF-16 units each
    EXPECT_TRUE(write(QStringLiteral("Excel"), emoji));
    EXPECT_EQ(read(QStringLiteral("Excel")), emoji.left(126)) << "no half character is left";
}

TEST_F(SettingsFileTest, BinaryOrHugeFileGivesDefaultsAndIsNeverOverwritten) {
    const QByteArray binary = QByteArray("[Tarvio]\nRateH=1\n") + QByteArray(64, '\0');
    // The filler alone has the size limit as its length, so together with the lines before it the
    // file is over the limit.
    const QByteArray huge =
        "[Tarvio]\nRateH=1\n" + QByteArray(SettingsFile::maxFileSize, 'x') + '\n';
    for (const QByteArray& text : {binary, huge}) {
        store(text);
        EXPECT_EQ(read(QStringLiteral("RateH")), QStringLiteral("dflt"));
        // The file could not be taken in, so writing a new text would lose its content; the write
        // has to fail instead.
        EXPECT_FALSE(write(QStringLiteral("RateH"), QStringLiteral("2")));
        EXPECT_EQ(stored(), text);
    }
}

TEST_F(SettingsFileTest, UnreadableFileGivesDefaultsAndRefusesWrites) {
    QDir().mkpath(path()); // a directory where the file should be cannot be read as one
    EXPECT_EQ(read(QStringLiteral("RateH")), QStringLiteral("dflt"));
    EXPECT_FALSE(write(QStringLiteral("RateH"), QStringLiteral("2")));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(SettingsFileTest, WriteThatCannotBeDoneSaysSoAndLeavesNothingBehind) {
    QFile blocker(path(QStringLiteral("tarvio")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(write(QStringLiteral("RateH"), QStringLiteral("2")));

    QTemporaryDir other;
    // A second folder, where writing works: here the refusal comes from the line breaks in the
    // value and not from the disk.
    const SettingsFile file(other.path() + QStringLiteral("/info.ini"));
    ASSERT_TRUE(file.write(settingsSection, QStringLiteral("RateH"), QStringLiteral("770")));
    EXPECT_FALSE(
        file.write(settingsSection, QStringLiteral("RateH"), QStringLiteral("1\n[X]\ny=2")));
    EXPECT_EQ(file.read(settingsSection, QStringLiteral("RateH"), {}), QStringLiteral("770"));
    // Hidden files are listed too, because a temporary file may have a name that starts with a
    // dot.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("info.ini")})
        << "no temporary file remains";
}

TEST_F(SettingsFileTest, WriteThroughALinkChangesTheLinkedFile) {
    QTemporaryDir elsewhere;
    const QString real = elsewhere.path() + QStringLiteral("/real.ini");
    QFile::remove(real);
    {
        // The inner block closes the file, which brings its content to disk before the link is
        // used.
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Tarvio]\nTop=0\n");
    }
    QDir().mkpath(folder.path() + QStringLiteral("/tarvio"));
    ASSERT_TRUE(QFile::link(real, path()));
    EXPECT_TRUE(write(QStringLiteral("Top"), QStringLiteral("5")));
    EXPECT_TRUE(QFileInfo(path()).isSymLink()) << "the user's link stays a link";
    // Opened by its real path, which shows that the new value reached the target and did not
    // replace the link.
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Tarvio]\nTop=5\n"));
}

// A settings file as it stands before a write that cannot be done: a few keys
// and a comment, larger than what the failing disk takes.
const QByteArray earlierSettings =
    "; kept\n[Tarvio]\nRateH=770\nRateL=1600\nTop=120\nLeft=240\n" + QByteArray(5000, ';') + "\n";

TEST_F(SettingsFileTest, AWriteTheDiskCannotTakeKeepsTheOldFile) {
    store(earlierSettings);
    {
        // The limit holds only inside this block. The text is over 5000 bytes long, so 1024 are
        // not enough for a new copy, and a write straight into the old file would have damaged it.
        const WriteLimit diskTakesLittle(1024);
        EXPECT_FALSE(write(QStringLiteral("Top"), QStringLiteral("7")));
    }
    EXPECT_EQ(stored(), earlierSettings);
    EXPECT_EQ(QDir(path(QStringLiteral("tarvio"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("info.ini")});
}

TEST(SettingsFileOnAFullDisk, AWriteKeepsTheOldFile) {
    // Needs a small file system of its own; where none can be set up, the test is skipped with the
    // reason.
    const SmallTmpfs disk;
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.path() + QStringLiteral("/info.ini");
    const SettingsFile file(path);
    // Has to come before fill(), while there is still room for the file that must survive.
    ASSERT_TRUE(file.write(settingsSection, QStringLiteral("RateH"), QStringLiteral("770")));
    disk.fill();

    EXPECT_FALSE(file.write(settingsSection, QStringLiteral("Top"), QStringLiteral("120")));
    EXPECT_EQ(file.read(settingsSection, QStringLiteral("RateH"), {}), QStringLiteral("770"));
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("[Tarvio]\nRateH=770\n"));
}

TEST_F(SettingsFileTest, ANewFileIsReadableByItsOwnerOnly) {
    // With this mask a file created in the usual way would get mode 0644, so 0600 shows that the
    // writer sets the mode itself. The mask belongs to the whole process and is put back before
    // the checks that can end the test.
    const mode_t savedMask = ::umask(022);
    EXPECT_TRUE(write(QStringLiteral("RateH"), QStringLiteral("770")));
    ::umask(savedMask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
    // st_mode also holds the file type; the mask keeps the permission bits alone.
    EXPECT_EQ(status.st_mode & 0777, mode_t(0600));
}

TEST_F(SettingsFileTest, AFifoInItsPlaceGivesDefaultsAtOnceAndIsLeftAlone) {
    QDir().mkpath(path(QStringLiteral("tarvio")));
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a reader that
    // opens it in the plain way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(read(QStringLiteral("RateH")), QStringLiteral("dflt"));
    EXPECT_FALSE(write(QStringLiteral("RateH"), QStringLiteral("2")));
    struct stat status {};
    // lstat looks at the entry itself, so a FIFO replaced by a regular file or a link would be
    // noticed.
    ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(SettingsFileLocation, LivesInTheConfigFolderOfTheUser) {
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Points the configuration folder to a known place, so the expected path does not depend on
    // the account that runs the test.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(SettingsFile::defaultPath(), config.path() + QStringLiteral("/tarvio/info.ini"));
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
