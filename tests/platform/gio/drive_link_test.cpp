/*
 * Checks makeDriveLink, which links a drive letter to a mounted share and answers with a
 * connection code. A letter is accepted when it is free or already leads to the same share; an
 * entry that leads elsewhere, or a real directory, is refused and stays as it was. The fixture
 * offers two mount folders as targets and leaves the drive folder to be made by the first link.
 */
#include "fakes/row_names.h"
#include "platform/connection_codes.h"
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
        // symLinkTarget gives an empty string when the entry is not a link, so a real directory
        // reads as empty.
        return QFileInfo(folder + u'/' + QString::fromLatin1(name)).symLinkTarget();
    }
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/dosdevices"); // made by the first link
};

TEST_F(DriveLink, LinksTheLowerCaseLetterAndKeepsItForTheSameShare) {
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("F:"), mount("one")), ConnectionCode::connected);
    EXPECT_EQ(linkTarget("f:"), mount("one"));
    // The closing slash must not make the same target look like a different one.
    EXPECT_EQ(makeDriveLink(folder, QStringLiteral("f:"), mount("one") + u'/'),
              ConnectionCode::connected)
        << "the same share again is no refusal";
    // QDir lists links that lead nowhere only with the System flag, so a broken leftover would
    // show up here as well.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("f:")})
        << "no leftovers beside the link";
}

struct InUseCase {
    const char* name;
    const char* entry;  // as it is spelt in the drive folder
    const char* target; // where it leads; empty: a real directory
};

ROW_PRINTS_ITS_NAME(InUseCase)

struct DriveInUse : DriveLink, testing::WithParamInterface<InUseCase> {};

TEST_P(DriveInUse, IsNeverReplaced) {
    QDir().mkpath(folder);
    const QString entry = folder + u'/' + QString::fromLatin1(GetParam().entry);
    const QString target = QString::fromLatin1(GetParam().target);
    // An empty target stands for a real directory, which gets a subfolder so that it is not empty.
    // A target with a leading slash is used as it is; others, such as "two", are names below the
    // mounts folder.
    if (target.isEmpty())
        ASSERT_TRUE(QDir().mkpath(entry + QStringLiteral("/data")));
    else
        ASSERT_TRUE(
            QFile::link(target.startsWith(u'/') ? target : mount(GetParam().target), entry));
    const QString before = QFileInfo(entry).symLinkTarget();

    // The name is passed in upper case whatever the entry's spelling, so an entry "g:" is asked
    // for as "G:" and still has to be found.
    EXPECT_EQ(makeDriveLink(folder, QString::fromLatin1(GetParam().entry).toUpper(), mount("one")),
              ConnectionCode::localNameInUse);
    EXPECT_EQ(QFileInfo(entry).symLinkTarget(), before);
    // isDir follows links, so it holds for the real directory and for links to an existing folder,
    // and fails for the one that leads nowhere.
    EXPECT_EQ(QFileInfo(entry).isDir(), target.isEmpty() || QFileInfo(before).isDir());
}

INSTANTIATE_TEST_SUITE_P(Letters, DriveInUse,
                         testing::Values(InUseCase{"AnotherShare", "f:", "two"},
                                         InUseCase{"DriveC", "c:", "/"},
                                         InUseCase{"DriveZ", "z:", "/"},
                                         InUseCase{"UpperCaseEntry", "G:", "two"},
                                         InUseCase{"LeadsNowhere", "g:", "/nowhere/at/all"},
                                         InUseCase{"RealDirectory", "c:", ""}),
                         testing::PrintToStringParamName());

TEST_F(DriveLink, RefusesNamesThatAreNotALetterAndAColon) {
    for (const QString& name :
         {QString(), QStringLiteral("F"), QStringLiteral("F:\\"), QStringLiteral("1:"),
          QStringLiteral(".:"), QStringLiteral("\u00C4:"), QStringLiteral("FF")})
        EXPECT_EQ(makeDriveLink(folder, name, mount("one")), ConnectionCode::badLocalName)
            << name.toStdString();
    // The name has to be checked before the drive folder is made.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing made";
}

} // namespace
