#include "platform/dos_paths.h"
#include "platform/drive_folder.h"
#include "platform/wine_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A Wine prefix as wine makes it: dosdevices/ with relative links c: and z:.
class WineDrivesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(prefix() + QStringLiteral("/dosdevices")));
        ASSERT_TRUE(QDir().mkpath(prefix() + QStringLiteral("/drive_c/windows")));
        ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), wineDrive("c:")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/"), wineDrive("z:")));
    }
    QString prefix() const { return home.path() + QStringLiteral("/.wine"); }
    QString wineDrive(const char* name) const {
        return prefix() + QStringLiteral("/dosdevices/") + QString::fromLatin1(name);
    }
    QString driveFolder() const { return home.path() + QStringLiteral("/share/tarvio/dosdevices"); }
    QString ownDriveC() const { return home.path() + QStringLiteral("/share/tarvio/drive_c"); }
    DriveFolderSetup setUp(const QString& winePrefix) {
        return setUpDriveFolder(driveFolder(), ownDriveC(), winePrefix);
    }

    QTemporaryDir home;
};

TEST_F(WineDrivesTest, FirstStartSharesTheDrivesOfTheWinePrefix) {
    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);

    EXPECT_EQ(QFileInfo(driveFolder()).symLinkTarget(), prefix() + QStringLiteral("/dosdevices"));
    const DosPaths paths(driveFolder());
    EXPECT_EQ(QFileInfo(paths.toNative(QStringLiteral("c:\\data\\"))).canonicalFilePath(),
              prefix() + QStringLiteral("/drive_c/data"))
        << "the default data folder lies in Wine's c:";
    EXPECT_EQ(QFileInfo(wineDrive("c:")).symLinkTarget(), prefix() + QStringLiteral("/drive_c"));
    EXPECT_EQ(QFileInfo(wineDrive("z:")).symLinkTarget(), QStringLiteral("/"));
    EXPECT_FALSE(QFileInfo::exists(ownDriveC())) << "no folder of Tarvio's own";

    EXPECT_EQ(setUp(prefix()), DriveFolderSetup::Ready) << "the next start finds it in place";
}

TEST_F(WineDrivesTest, AddsOnlyTheLinksWineLacksAndChangesNoneOfItsOwn) {
    QFile::remove(wineDrive("c:"));
    QFile::remove(wineDrive("z:"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/somewhere/else"), wineDrive("z:")));

    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);
    EXPECT_EQ(QFileInfo(wineDrive("c:")).symLinkTarget(), prefix() + QStringLiteral("/drive_c"))
        << "the c: Wine itself would make";
    EXPECT_TRUE(QFileInfo(prefix() + QStringLiteral("/drive_c/data")).isDir());
    EXPECT_EQ(QFileInfo(wineDrive("z:")).symLinkTarget(), QStringLiteral("/somewhere/else"))
        << "a link of Wine's stays even where it points nowhere";
}

TEST_F(WineDrivesTest, WithoutAPrefixTarvioMakesItsOwnDrives) {
    ASSERT_EQ(setUp(QString()), DriveFolderSetup::Ready);
    EXPECT_FALSE(QFileInfo(driveFolder()).isSymLink());
    EXPECT_EQ(QFileInfo(driveFolder() + QStringLiteral("/c:")).symLinkTarget(), ownDriveC());
    EXPECT_TRUE(QFileInfo(ownDriveC() + QStringLiteral("/data")).isDir());
}

TEST_F(WineDrivesTest, AnOwnFolderBesideAPrefixIsKeptAndToldAbout) {
    ASSERT_TRUE(ensureDefaultDrives(driveFolder(), ownDriveC()));

    EXPECT_EQ(setUp(prefix()), DriveFolderSetup::OwnBesideWine);
    EXPECT_FALSE(QFileInfo(driveFolder()).isSymLink()) << "never switched silently";
    EXPECT_EQ(QFileInfo(driveFolder() + QStringLiteral("/c:")).symLinkTarget(), ownDriveC());
    const QString message = ownDrivesBesideWineMessage(driveFolder(), prefix());
    EXPECT_TRUE(message.contains(driveFolder()));
    EXPECT_TRUE(message.contains(prefix() + QStringLiteral("/dosdevices")));
    EXPECT_TRUE(message.contains(QStringLiteral("README")));

    EXPECT_EQ(setUp(QString()), DriveFolderSetup::Ready) << "no prefix, nothing to tell";
}

TEST_F(WineDrivesTest, APrefixIsOneWithADosdevicesFolder) {
    const QByteArray saved = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", prefix().toUtf8() + "/");
    EXPECT_EQ(winePrefixDirectory(), prefix());
    qputenv("WINEPREFIX", home.path().toUtf8());
    EXPECT_EQ(winePrefixDirectory(), QString()) << "a folder without dosdevices/";
    if (saved.isNull())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", saved);
}

} // namespace
