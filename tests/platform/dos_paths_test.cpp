/*
 * Checks the translation between DOS-style paths and native ones, where a drive is a symbolic link
 * such as "c:" in one folder. The tests build such a folder in a temporary directory and compare
 * toNative, toProgramForm, withNativeFolder and drives against tables of expected strings. The
 * fixture's drives overlap on purpose, one lying inside another and one covering the whole file
 * system, so that the choice of the drive matters.
 */
#include "platform/dos_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Walks through each direction once with a single drive: an upper-case letter finds the lower-case
// link, an unlinked letter gives an empty string, and a native path passes through unchanged.
TEST(DosPaths, MapsDriveLettersThroughTheDriveFolder) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/dosdevices");
    QDir().mkpath(folder);
    QDir().mkpath(home.path() + QStringLiteral("/drive_c/data"));
    QFile::link(home.path() + QStringLiteral("/drive_c"), folder + QStringLiteral("/c:"));
    const DosPaths paths(folder);

    EXPECT_EQ(paths.toNative(QStringLiteral("C:\\data\\cost.tvc")),
              folder + QStringLiteral("/c:/data/cost.tvc"));
    EXPECT_EQ(paths.toNative(QStringLiteral("d:\\x")), QString()) << "no link for d:";
    EXPECT_EQ(paths.toNative(QStringLiteral("/home/me/costs/")), QStringLiteral("/home/me/costs/"));
    EXPECT_EQ(paths.drives(), QStringList{QStringLiteral("c:")});
    EXPECT_EQ(paths.toProgramForm(home.path() + QStringLiteral("/drive_c/data/")),
              QStringLiteral("c:\\data\\"));
}

// c: -> drive_c, d: -> drive_c/deep (a drive inside another), z: -> /.
class DosPathsTest : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(folder);
        QDir().mkpath(driveC + QStringLiteral("/data"));
        QDir().mkpath(driveC + QStringLiteral("/deep/reports"));
        QFile::link(driveC, folder + QStringLiteral("/c:"));
        QFile::link(driveC + QStringLiteral("/deep"), folder + QStringLiteral("/d:"));
        QFile::link(QStringLiteral("/"), folder + QStringLiteral("/z:"));
        // A link that leads nowhere is still a drive: it is listed, and its paths are translated.
        QFile::link(QStringLiteral("/nowhere"), folder + QStringLiteral("/y:"));
        // An ordinary entry that drives() must leave out.
        QFile(folder + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);
    }
    // The expected native path goes through the link and is not resolved to drive_c.
    QString c(const QString& rest) const { return folder + QStringLiteral("/c:") + rest; }

    QTemporaryDir home;
    QString folder = home.path() + QStringLiteral("/dosdevices");
    QString driveC = home.path() + QStringLiteral("/drive_c");
    // Members are initialised in the order of declaration, so folder must stand above this one.
    // The object exists before SetUp makes the links, so DosPaths has to find links that appear
    // after its construction.
    DosPaths paths{folder};
};

TEST_F(DosPathsTest, ProgramPathsBecomeNativeOnes) {
    // The drive letter ignores case while the rest keeps it. A path without a slash after the
    // colon, such as "c:data\x", starts at the drive's root, and one that begins with a backslash
    // belongs to c:. A relative path only has its slashes turned, and one that begins with "/" is
    // native already, so even its backslash stays.
    const struct {
        QString programPath;
        QString native;
    } cases[] = {
        {QStringLiteral("c:\\data\\cost.tvc"), c(QStringLiteral("/data/cost.tvc"))},
        {QStringLiteral("C:\\Data\\Cost.TVC"), c(QStringLiteral("/Data/Cost.TVC"))},
        {QStringLiteral("c:\\"), c(QStringLiteral("/"))},
        {QStringLiteral("c:"), c(QStringLiteral("/"))},
        {QStringLiteral("c:data\\x"), c(QStringLiteral("/data/x"))},
        {QStringLiteral("c:/mixed\\slashes"), c(QStringLiteral("/mixed/slashes"))},
        {QStringLiteral("\\data\\cost.tvc"), c(QStringLiteral("/data/cost.tvc"))},
        {QStringLiteral("z:\\etc\\hosts"), folder + QStringLiteral("/z:/etc/hosts")},
        {QStringLiteral("y:\\file"), folder + QStringLiteral("/y:/file")},
        {QStringLiteral("q:\\file"), QString()},
        {QStringLiteral("data\\cost.tvc"), QStringLiteral("data/cost.tvc")},
        {QStringLiteral("/var/x\\y"), QStringLiteral("/var/x\\y")},
        {QStringLiteral("~/costs"), QDir::homePath() + QStringLiteral("/costs")},
    };
    for (const auto& row : cases)
        EXPECT_EQ(paths.toNative(row.programPath), row.native) << row.programPath.toStdString();
}

TEST_F(DosPathsTest, NativePathsAreShownInTheProgramsForm) {
    // The innermost drive wins: drive_c/deep/reports lies under c:, d: and z:, and becomes
    // "d:\reports\". z: takes what no other drive holds. An existing directory gains a closing
    // backslash, while a path that does not exist, such as new/file.txt, is translated without
    // one.
    const struct {
        QString native;
        QString programForm;
    } cases[] = {
        {driveC + QStringLiteral("/data"), QStringLiteral("c:\\data\\")},
        {driveC + QStringLiteral("/data/cost.tvc"), QStringLiteral("c:\\data\\cost.tvc")},
        {driveC + QStringLiteral("/new/file.txt"), QStringLiteral("c:\\new\\file.txt")},
        {driveC, QStringLiteral("c:\\")},
        {driveC + QStringLiteral("/deep/reports"), QStringLiteral("d:\\reports\\")},
        {c(QStringLiteral("/data/cost.tvc")), QStringLiteral("c:\\data\\cost.tvc")},
        {folder + QStringLiteral("/d:/reports/"), QStringLiteral("d:\\reports\\")},
        {QStringLiteral("/etc/hosts"), QStringLiteral("z:\\etc\\hosts")},
        {QStringLiteral("/"), QStringLiteral("z:\\")},
        {QString(), QString()},
    };
    for (const auto& row : cases)
        EXPECT_EQ(paths.toProgramForm(row.native), row.programForm) << row.native.toStdString();

    // A path already in the program's form must survive both translations unchanged, including the
    // closing backslash of a directory.
    for (const QString& programPath : {QStringLiteral("c:\\data\\cost.tvc"),
                                       QStringLiteral("d:\\reports\\"), QStringLiteral("z:\\")})
        EXPECT_EQ(paths.toProgramForm(paths.toNative(programPath)), programPath)
            << "round trip of " << programPath.toStdString();
}

TEST_F(DosPathsTest, MessagesNameTheFolderAPathMeansOnThisMachine) {
    // The drives lie in the home folder, which a message shows as "~".
    const QByteArray savedHome = qgetenv("HOME");
    // With HOME set to the temporary folder, drive_c is shown as "~/drive_c", so the expected
    // texts do not depend on where that folder lies.
    qputenv("HOME", home.path().toUtf8());
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"c:\\excel\\excel.exe", "c:\\excel\\excel.exe (~/drive_c/excel/excel.exe)"},
        {"D:\\reports\\", "D:\\reports\\ (~/drive_c/deep/reports)"},
        {"\\data\\cost.tvc", "\\data\\cost.tvc (~/drive_c/data/cost.tvc)"},
        {"y:\\x", "y:\\x (/nowhere/x)"},
        {"q:\\x", "q:\\x (drive q: is not linked to a folder)"},
        {"/usr/bin/true", "/usr/bin/true"},
        {"wincim.exe", "wincim.exe"},
    };
    // Here the links are resolved, unlike in toNative: "D:\reports\" shows drive_c/deep/reports,
    // and y: shows its target although that does not exist. Paths without a drive meaning are
    // returned as they came.
    for (const auto& c : cases)
        EXPECT_EQ(paths.withNativeFolder(QString::fromLatin1(c.path)), QString::fromLatin1(c.shown))
            << c.path;
    // The environment belongs to the whole process, so later tests would otherwise see the
    // temporary home.
    qputenv("HOME", savedHome);
}

TEST_F(DosPathsTest, DrivesAreTheLinksOfTheFolderInLetterOrder) {
    EXPECT_EQ(paths.drives(), (QStringList{QStringLiteral("c:"), QStringLiteral("d:"),
                                           QStringLiteral("y:"), QStringLiteral("z:")}));
    // A missing drive folder means no drives and not an error, and a native path then comes back
    // unchanged.
    EXPECT_EQ(DosPaths(home.path() + QStringLiteral("/missing")).drives(), QStringList());
    EXPECT_EQ(DosPaths(home.path() + QStringLiteral("/missing")).toProgramForm(driveC), driveC);
}

} // namespace
