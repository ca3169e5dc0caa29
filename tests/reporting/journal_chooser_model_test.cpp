/*
 * Runs the journal chooser model over a real directory tree in a temporary folder, where links
 * named "c:" and "d:" play the drives. The fixture builds the tree anew for each test, and the
 * model reaches it through paths made from the same drive folder. Tests call load() with the
 * settings, then move by drive or directory and compare the path, the lists and the chosen text.
 * The working directory is a plain string read through a callback, so a test sets it before load()
 * to steer the fallback. Shown directory and chosen journal are checked separately, because a move
 * leaves the choice standing.
 */
#include "fakes/qt_printers.h"
#include "reporting/journal_chooser_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives c: and d: in a temporary drive folder, each a real directory.
class JournalChooserTest : public ::testing::Test {
protected:
    // The members, including paths and model, are built before this body runs, so the drive folder
    // and its links appear after the model exists.
    JournalChooserTest() {
        QDir().mkpath(folder());
        makeDrive(QStringLiteral("c:"), QStringLiteral("drive_c"));
        makeDrive(QStringLiteral("d:"), QStringLiteral("drive_d"));
        makeFile(QStringLiteral("drive_c/data/cost.tvc"));
        // Capitals in name and extension check that the "*.tvc" match ignores letter case, while
        // notes.txt must stay out of the list.
        makeFile(QStringLiteral("drive_c/data/COST1126.TVC"));
        makeFile(QStringLiteral("drive_c/data/notes.txt"));
        // A directory whose name fits the pattern: it belongs among the subdirectories and must
        // not be offered as a journal.
        QDir().mkpath(native(QStringLiteral("drive_c/data/sub.tvc")));
        QDir().mkpath(native(QStringLiteral("drive_c/data/archive")));
        QDir().mkpath(native(QStringLiteral("drive_c/empty")));
        makeFile(QStringLiteral("drive_d/top.tvc"));
        QDir().mkpath(native(QStringLiteral("drive_d/x")));
        settings.dataDirectory = QStringLiteral("c:\\data\\");
        settings.journalPath = QStringLiteral("c:\\data\\cost.tvc");
    }

    QString folder() const { return home.path() + QStringLiteral("/dosdevices"); }
    QString native(const QString& relative) const { return home.path() + u'/' + relative; }
    // The target is created first, then linked, so "c:" becomes dosdevices/c: pointing at the
    // sibling directory drive_c.
    void makeDrive(const QString& drive, const QString& target) {
        QDir().mkpath(native(target));
        QFile::link(native(target), folder() + u'/' + drive);
    }
    // Opening for writing is enough to create an empty file. A failed ASSERT leaves this helper
    // but not its caller, and it needs a void function, which is why the constructor does not open
    // files itself.
    void makeFile(const QString& relative) {
        QDir().mkpath(QFileInfo(native(relative)).path());
        QFile file(native(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Declaration order matters: folder() reads home, and model takes paths, so each must be built
    // before the next. Destruction runs backwards, which removes the directory last.
    QTemporaryDir home;
    DosPaths paths{folder()};
    QString workingDirectory = QStringLiteral("/");
    // The lambda reads the member when called, so an assignment made later in a test is still
    // seen.
    JournalChooserModel model{paths, [this] { return workingDirectory; }};
    ProgramSettings settings;
};

const QString pattern = QStringLiteral("*.tvc");

} // namespace

TEST_F(JournalChooserTest, FollowsTheStatesFromLoadToAChosenJournal) {
    EXPECT_FALSE(model.isLoaded());
    EXPECT_EQ(model.chosenText(), pattern);
    EXPECT_FALSE(model.actionsEnabled());

    model.load(settings);
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(model.drives(), QStringList({QStringLiteral("c:"), QStringLiteral("d:")}));
    EXPECT_EQ(model.currentDrive(), QStringLiteral("c:"));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data"));
    // The order fits a comparison that ignores case: after the shared "cost", "." sorts before
    // "1". Plain code order would put the capitals first.
    EXPECT_EQ(model.journalFiles(),
              QStringList({QStringLiteral("cost.tvc"), QStringLiteral("COST1126.TVC")}))
        << "any letter case, files only";
    EXPECT_EQ(model.subdirectories(),
              QStringList({QStringLiteral("archive"), QStringLiteral("sub.tvc")}));
    // The settings already name cost.tvc as the journal, yet loading does not preselect it.
    EXPECT_EQ(model.chosenText(), pattern);
    EXPECT_FALSE(model.actionsEnabled());

    EXPECT_EQ(model.chooseFile(QStringLiteral("cost.tvc")), QStringLiteral("c:\\data\\cost.tvc"));
    EXPECT_TRUE(model.actionsEnabled());
    EXPECT_EQ(model.chooseFile(QStringLiteral("COST1126.TVC")),
              QStringLiteral("c:\\data\\COST1126.TVC"))
        << "another click replaces the text";

    // A completed action unloads the window; the next load starts afresh.
    model.setDirectory(QStringLiteral("d:\\x"));
    // Both the move to d:\x and the chosen COST1126.TVC must be gone after this call.
    model.load(settings);
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data"));
    EXPECT_EQ(model.chosenText(), pattern);
    EXPECT_FALSE(model.actionsEnabled());
}

TEST_F(JournalChooserTest, ADirectoryWithoutJournalsOffersNothing) {
    model.load(settings);
    ASSERT_TRUE(model.setDirectory(QStringLiteral("c:\\empty")));
    EXPECT_TRUE(model.journalFiles().isEmpty());
    // An empty name counts as no choice, so the pattern comes back rather than "c:\empty\" with
    // nothing after it.
    EXPECT_EQ(model.chooseFile(QString()), pattern);
    EXPECT_FALSE(model.actionsEnabled());
}

TEST_F(JournalChooserTest, MovingAfterAChoiceKeepsTheChoice) {
    model.load(settings);
    model.chooseFile(QStringLiteral("cost.tvc"));

    ASSERT_TRUE(model.setDirectory(QStringLiteral("c:\\empty")));
    // The choice is held as a full path, so it still names the same file once another directory is
    // shown.
    EXPECT_EQ(model.chosenText(), QStringLiteral("c:\\data\\cost.tvc"));
    EXPECT_TRUE(model.actionsEnabled());
    EXPECT_TRUE(model.journalFiles().isEmpty()) << "the file list shows the new directory";

    ASSERT_TRUE(model.setDrive(QStringLiteral("d:")));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("d:\\")) << "a drive starts at its root";
    EXPECT_EQ(model.journalFiles(), QStringList{QStringLiteral("top.tvc")});
    EXPECT_EQ(model.chosenText(), QStringLiteral("c:\\data\\cost.tvc"));
    EXPECT_TRUE(model.actionsEnabled());
}

TEST_F(JournalChooserTest, KeepsACurrentDirectoryPerDrive) {
    model.load(settings);
    // The capital letter is accepted, and the path below comes back with a small one.
    ASSERT_TRUE(model.setDrive(QStringLiteral("D:")));
    ASSERT_TRUE(model.openSubdirectory(QStringLiteral("x")));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("d:\\x"));

    // Each drive returns to where it was left: c: to the directory set by load(), d: to the x
    // opened above.
    ASSERT_TRUE(model.setDrive(QStringLiteral("c:")));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data"));
    ASSERT_TRUE(model.setDrive(QStringLiteral("d:")));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("d:\\x"));
    EXPECT_EQ(model.currentDrive(), QStringLiteral("d:"));
}

TEST_F(JournalChooserTest, RefusesADriveThatDoesNotExist) {
    model.load(settings);
    // The link e: exists but its target was never created, so an entry in the drive folder alone
    // does not make a drive.
    QFile::link(native(QStringLiteral("gone")), folder() + QStringLiteral("/e:"));

    // In turn: no link, a dangling link, an empty name, a network share and a digit in place of a
    // letter. Each refusal must leave drive and directory as they were.
    for (const QString& drive : {QStringLiteral("q:"), QStringLiteral("e:"), QString(),
                                 QStringLiteral("\\\\server\\share"), QStringLiteral("1:")}) {
        EXPECT_FALSE(model.setDrive(drive)) << drive.toStdString();
        EXPECT_EQ(model.currentDrive(), QStringLiteral("c:"));
        EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data"));
    }
    EXPECT_FALSE(model.setDirectory(QStringLiteral("c:\\missing")));
    EXPECT_FALSE(model.setDirectory(QStringLiteral("c:\\data\\cost.tvc"))) << "a file";
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data"));
}

TEST_F(JournalChooserTest, WalksUpAndDownToTheDriveRoot) {
    model.load(settings);
    EXPECT_EQ(model.parentPath(), QStringLiteral("c:\\"));
    ASSERT_TRUE(model.goUp());
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\"));
    // An empty parent is how the model reports a root.
    EXPECT_EQ(model.parentPath(), QString());
    EXPECT_FALSE(model.goUp()) << "nothing above a root";
    EXPECT_FALSE(model.openSubdirectory(QStringLiteral("..")));

    // No x.tvc was created in c:\, so choosing builds the path from the name without requiring the
    // file to exist.
    EXPECT_EQ(model.chooseFile(QStringLiteral("x.tvc")), QStringLiteral("c:\\x.tvc"))
        << "a root's separator is not doubled";
    // The drive letter is lowered, ".." cancels archive and the trailing separator goes, which
    // leaves c:\data.
    ASSERT_TRUE(model.setDirectory(QStringLiteral("C:\\data\\archive\\..\\")));
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data")) << "one spelling per directory";
}

TEST_F(JournalChooserTest, ShowsTheCurrentDirectoryWhereTheSettingsNameNone) {
    // This is a native path; as drive_c is the target of c:, it is expected back as
    // c:\data\archive.
    workingDirectory = native(QStringLiteral("drive_c/data/archive"));

    settings.dataDirectory = QStringLiteral("c:\\missing\\");
    settings.journalPath = QStringLiteral("c:\\missing\\cost.tvc");
    model.load(settings);
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data\\archive"))
        << "the working directory in the program's form";
    EXPECT_EQ(model.currentDrive(), QStringLiteral("c:"));

    settings.dataDirectory = QStringLiteral("d:\\");
    settings.journalPath = QStringLiteral("cost.tvc");
    model.load(settings);
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data\\archive"))
        << "a journal path without a drive";

    settings.journalPath = QStringLiteral("q:\\cost.tvc");
    settings.dataDirectory = QStringLiteral("q:\\");
    model.load(settings);
    EXPECT_EQ(model.directoryPath(), QStringLiteral("c:\\data\\archive")) << "an unknown drive";
}

TEST_F(JournalChooserTest, ShowsADirectoryOutsideEveryDriveNatively) {
    QDir().mkpath(native(QStringLiteral("elsewhere")));
    makeFile(QStringLiteral("elsewhere/old.tvc"));
    // The canonical form resolves links in the temporary path itself, which could otherwise make
    // equal directories compare as different.
    const QString elsewhere = QDir(native(QStringLiteral("elsewhere"))).canonicalPath();
    workingDirectory = elsewhere;
    // The journal path still names the existing c:\data, but the missing data directory is enough
    // to fall back to the working directory.
    settings.dataDirectory = QStringLiteral("c:\\missing\\");
    model.load(settings);

    EXPECT_EQ(model.directoryPath(), elsewhere);
    // Outside the drives there is no current drive, and names are joined with "/" instead of a
    // backslash.
    EXPECT_EQ(model.currentDrive(), QString());
    EXPECT_EQ(model.journalFiles(), QStringList{QStringLiteral("old.tvc")});
    EXPECT_EQ(model.chooseFile(QStringLiteral("old.tvc")), elsewhere + QStringLiteral("/old.tvc"));

    settings.dataDirectory = elsewhere + u'/';
    settings.journalPath = elsewhere + QStringLiteral("/cost.tvc");
    model.load(settings);
    EXPECT_EQ(model.directoryPath(), elsewhere) << "native settings are used as they are";
}

TEST_F(JournalChooserTest, AnUnreadableDirectoryListsNothing) {
    const QString locked = native(QStringLiteral("drive_c/locked"));
    QDir().mkpath(locked + QStringLiteral("/inner"));
    makeFile(QStringLiteral("drive_c/locked/cost.tvc"));
    // Without any permission bits the directory still exists, so moving into it succeeds, but an
    // ordinary user cannot list it.
    QFile::setPermissions(locked, QFileDevice::Permissions());

    model.load(settings);
    EXPECT_TRUE(model.setDirectory(QStringLiteral("c:\\locked")));
    const QStringList files = model.journalFiles();
    const QStringList directories = model.subdirectories();
    model.chooseFile(QStringLiteral("cost.tvc"));
    EXPECT_EQ(model.chosenText(), QStringLiteral("c:\\locked\\cost.tvc"));
    if (geteuid() != 0) { // permissions do not bind root
        EXPECT_TRUE(files.isEmpty());
        EXPECT_TRUE(directories.isEmpty());
    }
    // The permissions are restored so that the temporary directory can delete the contents. The
    // checks above are EXPECTs, which let a failing test still get here.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
