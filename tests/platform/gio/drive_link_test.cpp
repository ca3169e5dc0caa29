#include "platform/gio/connection_codes.h"
#include "platform/gio/drive_link.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DriveLink : testing::Test {
    void SetUp() override {
        QDir().mkpath(root.path() + QStringLiteral("/mounts/one"));
        QDir().mkpath(root.path() + QStringLiteral("/mounts/two"));
    }
    QString mount(const char* name) const { return root.path() + "/mounts/" + name; }
    QString linkTarget(const char* name) const {
        return QFileInfo(folder + u'/' + QString::fromLatin1(name)).symLinkTarget();
    }
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/dosdevices"); // made by the first link
};

TEST_F(DriveLink, LinksTheLowerCaseLetterAndReplacesAnEarlierLink) {
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("F:"), mount("one")), ConnectionCode::connected);
    EXPECT_EQ(linkTarget("f:"), mount("one"));
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("f:"), mount("two")), ConnectionCode::connected);
    EXPECT_EQ(linkTarget("f:"), mount("two"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f:")})
        << "no leftovers beside the link";
}

TEST_F(DriveLink, ReplacesADanglingLink) {
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone"), folder + QStringLiteral("/g:")));
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("G:"), mount("one")), ConnectionCode::connected);
    EXPECT_EQ(linkTarget("g:"), mount("one"));
}

TEST_F(DriveLink, NeverReplacesARealDirectory) {
    QDir().mkpath(folder + QStringLiteral("/c:/data"));
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("C:"), mount("one")),
              ConnectionCode::linkFailed);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/c:/data")).isDir());
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/c:")).isSymLink());
}

TEST_F(DriveLink, RefusesNamesThatAreNotALetterAndAColon) {
    for (const QString& name :
         {QString(), QStringLiteral("F"), QStringLiteral("F:\\"), QStringLiteral("1:"),
          QStringLiteral(".:"), QStringLiteral("\u00C4:"), QStringLiteral("FF")})
        EXPECT_EQ(makeDriveLink(folder, name, mount("one")), ConnectionCode::badLocalName)
            << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing made";
}

} // namespace
