#include "platform/dos_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
