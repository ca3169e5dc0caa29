/*
 * Checks how the drive folder is set up and changed: ensureDefaultDrives makes c: and z: on the
 * first start, and mapDrive adds or replaces one link. XDG_DATA_HOME points at a temporary
 * directory during each test, so the default folder lies there and not in the user's own data. The
 * results are read back both as plain symbolic links and through DosPaths.
 */
#include "platform/dos_paths.h"
#include "platform/drive_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DriveFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next line overwrites it; TearDown puts it back for the tests
        // that follow.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedDataHome); }
    QString under(const QString& path) const { return dataHome.path() + u'/' + path; }

    QTemporaryDir dataHome;
    QByteArray savedDataHome;
};

TEST_F(DriveFolderTest, FirstStartMakesDrivesCAndZSoTheDefaultJournalFolderExists) {
    EXPECT_EQ(DosPaths::defaultDriveFolder(), under(QStringLiteral("tarvio/dosdevices")));
    ASSERT_TRUE(ensureDefaultDrives());

    const DosPaths paths(DosPaths::defaultDriveFolder());
    EXPECT_EQ(paths.drives(), (QStringList{QStringLiteral("c:"), QStringLiteral("z:")}));
    EXPECT_EQ(QFileInfo(under(QStringLiteral("tarvio/dosdevices/c:"))).symLinkTarget(),
              under(QStringLiteral("tarvio/drive_c")));
    // Drive c: needs its data folder as well as the link, since the path is followed through the
    // link to a real directory.
    EXPECT_TRUE(QFileInfo(paths.toNative(QStringLiteral("c:\\data\\"))).isDir());
    EXPECT_EQ(QFileInfo(paths.toNative(QStringLiteral("z:\\"))).canonicalFilePath(),
              QStringLiteral("/"));
    EXPECT_TRUE(ensureDefaultDrives()) << "a second start finds everything in place";
}

TEST_F(DriveFolderTest, LinksTheUserMadeAreLeftAsTheyAre) {
    const QString folder = DosPaths::defaultDriveFolder();
    QDir().mkpath(folder);
    QTemporaryDir own;
    // The user's link is spelt "C:" on a file system that may tell case apart, so a check for "c:"
    // alone would miss it and make a second link for the same drive.
    ASSERT_TRUE(QFile::link(own.path(), folder + QStringLiteral("/C:")));
    // A test for existence follows links and would report this one as absent, yet it must be kept.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/at/all"), folder + QStringLiteral("/z:")));

    ASSERT_TRUE(ensureDefaultDrives());
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/c:")).isSymLink()) << "C: is drive c:";
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/z:")).symLinkTarget(),
              QStringLiteral("/nowhere/at/all"));
    // With C: already taken, no drive_c folder is made either.
    EXPECT_FALSE(QFileInfo::exists(under(QStringLiteral("tarvio/drive_c"))));
    EXPECT_EQ(DosPaths(folder).toNative(QStringLiteral("c:\\x.ini")),
              folder + QStringLiteral("/C:/x.ini"))
        << "an upper-case link serves the drive as well";
}

TEST_F(DriveFolderTest, MapDriveAddsOrReplacesALinkButNeverARealFolder) {
    const QString folder = DosPaths::defaultDriveFolder();
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(mapDrive(folder, u'F', first.path()));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/f:")).symLinkTarget(), first.path());
    // The letter's case does not matter: F and f name the same link, and the second call replaces
    // its target.
    ASSERT_TRUE(mapDrive(folder, u'f', second.path()));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/f:")).symLinkTarget(), second.path());
    EXPECT_EQ(DosPaths(folder).drives(), QStringList{QStringLiteral("f:")})
        << "no temporary entry is left";

    QDir().mkpath(folder + QStringLiteral("/g:"));
    EXPECT_FALSE(mapDrive(folder, u'g', first.path()));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/g:")).isDir());
    // A digit, a letter outside a to z and a relative target are each refused.
    EXPECT_FALSE(mapDrive(folder, u'1', first.path()));
    EXPECT_FALSE(mapDrive(folder, u'\u00e4', first.path()));
    EXPECT_FALSE(mapDrive(folder, u'h', QStringLiteral("relative/dir")));
}

} // namespace
