/*
 * Builds a Wine prefix in a temporary home and checks how setUpDriveFolder chooses between linking
 * to Wine's drives and making Tarvio's own. The choice falls when the drive folder does not exist
 * yet; later calls keep what they find, so the order of setUp calls and removals within a test
 * matters. Listings of the prefix before and after show what was changed in it. The last tests
 * follow ownDrivesMessageDue, which remembers in a state file what the user has been told.
 */
#include "fakes/fake_state_file.h"
#include "platform/dos_paths.h"
#include "platform/drive_folder.h"
#include "platform/wine_drives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Gives the link's text as it is stored, relative or not. readlink adds no closing zero, so the
// length is passed on; a path that is no link gives an empty string.
QString linkText(const QString& path) {
    char target[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return size < 0 ? QString() : QString::fromLocal8Bit(target, size);
}

// A Wine prefix as wine makes it: dosdevices/ with relative links c: and z:.
class WineDrivesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(prefix() + QStringLiteral("/dosdevices")));
        ASSERT_TRUE(QDir().mkpath(prefix() + QStringLiteral("/drive_c/windows")));
        // A relative target counts from the link's own folder: ../drive_c leads from dosdevices to
        // the drive_c beside it.
        ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), wineDrive("c:")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/"), wineDrive("z:")));
    }
    QString prefix() const { return home.path() + QStringLiteral("/.wine"); }
    QString wineDrive(const char* name) const {
        return prefix() + QStringLiteral("/dosdevices/") + QString::fromLatin1(name);
    }
    QString driveFolder() const { return home.path() + QStringLiteral("/share/tarvio/dosdevices"); }
    QString ownDriveC() const { return home.path() + QStringLiteral("/share/tarvio/drive_c"); }
    // An empty winePrefix stands for no prefix.
    DriveFolderSetup setUp(const QString& winePrefix) {
        return setUpDriveFolder(driveFolder(), ownDriveC(), winePrefix);
    }
    // Every entry under the prefix with what a link points at, to see that
    // nothing in it changed.
    QStringList prefixEntries() const {
        QStringList entries;
        // Links are listed but not followed, or z: would lead the walk through the whole file
        // system. QDir::System is needed for links that point nowhere, which would be left out
        // otherwise.
        QDirIterator walk(prefix(),
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QFileInfo entry = walk.nextFileInfo();
            // A file or folder that is no link has an empty target, so its line ends after the
            // arrow.
            entries << entry.filePath() + QStringLiteral(" -> ") + entry.symLinkTarget();
        }
        // The walk has no fixed order; sorting makes two listings comparable.
        entries.sort();
        return entries;
    }

    QTemporaryDir home;
};

TEST_F(WineDrivesTest, FirstStartSharesTheDrivesOfTheWinePrefixAndAddsNothingToThem) {
    const QStringList wineHad = prefixEntries();
    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);

    // The drive folder as a whole is one link to Wine's dosdevices, so a change to Wine's drives
    // shows in Tarvio too.
    EXPECT_EQ(QFileInfo(driveFolder()).symLinkTarget(), prefix() + QStringLiteral("/dosdevices"));
    const DosPaths paths(driveFolder());
    EXPECT_EQ(QFileInfo(paths.toNative(QStringLiteral("c:\\windows\\"))).canonicalFilePath(),
              prefix() + QStringLiteral("/drive_c/windows"))
        << "c: is Wine's c:";
    QStringList withJournalFolder = wineHad;
    withJournalFolder << prefix() + QStringLiteral("/drive_c/data -> ");
    withJournalFolder.sort();
    EXPECT_EQ(prefixEntries(), withJournalFolder)
        << "only the default journal folder made in Wine's c:, no link changed";
    EXPECT_FALSE(QFileInfo::exists(ownDriveC())) << "no folder of Tarvio's own";

    // Without the data folder the prefix is back to its first state, so the listing after the
    // second setUp shows whether the folder was made again.
    ASSERT_TRUE(QDir(prefix() + QStringLiteral("/drive_c/data")).removeRecursively());
    EXPECT_EQ(setUp(prefix()), DriveFolderSetup::Ready) << "the next start finds it in place";
    EXPECT_EQ(prefixEntries(), wineHad) << "a journal folder the user removed stays removed";
}

TEST_F(WineDrivesTest, OfTheLinksWineLacksOnlyCIsAdded) {
    // Both links are missing before the first start, yet only c: comes back: the journal folder
    // lies on it, while z: is not needed.
    QFile::remove(wineDrive("c:"));
    QFile::remove(wineDrive("z:"));

    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);
    EXPECT_EQ(QFile::symLinkTarget(wineDrive("c:")), prefix() + QStringLiteral("/drive_c"));
    // symLinkTarget above resolves the link to a full path and cannot show how it was written, so
    // the raw text is read here.
    EXPECT_EQ(linkText(wineDrive("c:")), QStringLiteral("../drive_c"))
        << "relative, as Wine itself makes it";
    EXPECT_FALSE(QFileInfo(wineDrive("z:")).isSymLink()) << "a z: the user removed stays away";
}

TEST_F(WineDrivesTest, AnUpperCaseOrDanglingCOfWinesIsLeftAsItIs) {
    QFile::remove(wineDrive("c:"));
    // The link is both upper case and dangling. It still counts as Wine's c:, so no second one is
    // added beside it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/at/all"), wineDrive("C:")));
    const QStringList wineHad = prefixEntries();

    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);
    // An equal listing also means that no data folder was made in drive_c.
    EXPECT_EQ(prefixEntries(), wineHad);
}

// What the user removed after the first start stays removed: later starts
// make no link and no folder, in Wine's drives or in Tarvio's own.
TEST_F(WineDrivesTest, LaterStartsNeverMakeALinkTheUserRemoved) {
    ASSERT_EQ(setUp(prefix()), DriveFolderSetup::LinkedToWine);
    QFile::remove(wineDrive("c:"));
    QFile::remove(wineDrive("z:"));
    EXPECT_EQ(setUp(prefix()), DriveFolderSetup::Ready);
    // The filter ends in a slash, so it finds entries inside dosdevices but not the folder itself.
    // An empty result means neither link came back.
    EXPECT_EQ(prefixEntries().filter(QStringLiteral("/dosdevices/")), QStringList());

    // The drive folder is a link here, so this removes the link alone and leaves Wine's folder.
    // The next setUp is a first start again.
    QFile::remove(driveFolder());
    ASSERT_EQ(setUp(QString()), DriveFolderSetup::Ready) << "a first start without a prefix";
    // Must succeed, which shows that the start before had made z: in Tarvio's own folder.
    ASSERT_TRUE(QFile::remove(driveFolder() + QStringLiteral("/z:")));
    EXPECT_EQ(setUp(QString()), DriveFolderSetup::Ready);
    EXPECT_EQ(DosPaths(driveFolder()).drives(), QStringList{QStringLiteral("c:")});
}

TEST_F(WineDrivesTest, WithoutAPrefixTarvioMakesItsOwnDrives) {
    ASSERT_EQ(setUp(QString()), DriveFolderSetup::Ready);
    EXPECT_FALSE(QFileInfo(driveFolder()).isSymLink());
    // Unlike the link in Wine's prefix, this one leads to a drive_c of Tarvio's own, which gets
    // its data folder as well.
    EXPECT_EQ(QFileInfo(driveFolder() + QStringLiteral("/c:")).symLinkTarget(), ownDriveC());
    EXPECT_TRUE(QFileInfo(ownDriveC() + QStringLiteral("/data")).isDir());
    EXPECT_EQ(QFileInfo(driveFolder() + QStringLiteral("/z:")).symLinkTarget(),
              QStringLiteral("/"));
}

TEST_F(WineDrivesTest, AnOwnFolderBesideAPrefixIsKeptAndToldAbout) {
    // Makes the own folder before setUp sees the prefix, as if Wine had come later.
    ASSERT_TRUE(ensureDefaultDrives(driveFolder(), ownDriveC()));
    const QStringList wineHad = prefixEntries();

    EXPECT_EQ(setUp(prefix()), DriveFolderSetup::OwnBesideWine);
    EXPECT_FALSE(QFileInfo(driveFolder()).isSymLink()) << "never switched silently";
    EXPECT_EQ(QFileInfo(driveFolder() + QStringLiteral("/c:")).symLinkTarget(), ownDriveC());
    EXPECT_EQ(prefixEntries(), wineHad);
    // The message has to name both folders and the README, so the user can find the two sets of
    // drives and read on.
    const QString message = ownDrivesBesideWineMessage(driveFolder(), prefix());
    EXPECT_TRUE(message.contains(driveFolder()));
    EXPECT_TRUE(message.contains(prefix() + QStringLiteral("/dosdevices")));
    EXPECT_TRUE(message.contains(QStringLiteral("README")));

    // The folder is the same as before; only the missing prefix turns OwnBesideWine into Ready.
    EXPECT_EQ(setUp(QString()), DriveFolderSetup::Ready) << "no prefix, nothing to tell";
}

TEST_F(WineDrivesTest, APrefixIsOneWithADosdevicesFolder) {
    const QByteArray saved = qgetenv("WINEPREFIX");
    // The slash at the end is dropped from the result, so paths built from it have no double
    // slash.
    qputenv("WINEPREFIX", prefix().toUtf8() + "/");
    EXPECT_EQ(winePrefixDirectory(), prefix());
    // The home folder contains .wine but has no dosdevices directly inside it, so it is no prefix
    // itself.
    qputenv("WINEPREFIX", home.path().toUtf8());
    EXPECT_EQ(winePrefixDirectory(), QString()) << "a folder without dosdevices/";
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed instead of written back.
    if (saved.isNull())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", saved);
}

// One start after another, each with the setup it found: when the message
// about an own folder beside a prefix comes.
TEST(OwnDrivesMessage, IsToldOnceAndAgainOnlyWhenTheSituationChanges) {
    // These paths are only compared as text; nothing is looked up on the disk.
    const QString folder = QStringLiteral("/home/u/.local/share/tarvio/dosdevices");
    const QString wine = QStringLiteral("/home/u/.wine");
    const QString otherWine = QStringLiteral("/home/u/other-prefix");
    struct Start {
        const char* name;
        DriveFolderSetup setup;
        QString prefix;
        bool told;
    };
    // The rows build on one another through the state that earlier ones left. The sixth tells
    // about the same prefix as the first: what counts is the last situation, not whether it was
    // ever told.
    const Start starts[] = {
        {"the first start beside a prefix tells", DriveFolderSetup::OwnBesideWine, wine, true},
        {"the next one does not", DriveFolderSetup::OwnBesideWine, wine, false},
        {"nor any later one", DriveFolderSetup::OwnBesideWine, wine, false},
        {"another prefix tells again", DriveFolderSetup::OwnBesideWine, otherWine, true},
        {"the folders made one map", DriveFolderSetup::Ready, wine, false},
        {"an own folder again tells again", DriveFolderSetup::OwnBesideWine, wine, true},
        {"and then not", DriveFolderSetup::OwnBesideWine, wine, false},
    };
    // One state file for the whole loop, standing for what stays on the disk between starts.
    FakeStateFile told;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        EXPECT_EQ(ownDrivesMessageDue(told, start.setup, folder, start.prefix), start.told);
    }
    // Stores and removals both count as writes. The total is taken after the loop, whose last row
    // was already told, so the repeated call below must leave it unchanged.
    const int writes = told.replaces + told.removes;
    EXPECT_FALSE(ownDrivesMessageDue(told, DriveFolderSetup::OwnBesideWine, folder, wine));
    EXPECT_EQ(told.replaces + told.removes, writes)
        << "a start with nothing to tell writes nothing";
}

TEST(OwnDrivesMessage, StartsWithNothingToTellWriteNothing) {
    // Nothing has been stored yet, so a removal would be a needless write too, and the sum of both
    // counters must stay 0.
    FakeStateFile told;
    for (const DriveFolderSetup setup :
         {DriveFolderSetup::Ready, DriveFolderSetup::LinkedToWine, DriveFolderSetup::Failed})
        EXPECT_FALSE(ownDrivesMessageDue(told, setup, QStringLiteral("/d"), QStringLiteral("/w")));
    EXPECT_EQ(told.replaces + told.removes, 0);
}

} // namespace
