/*
 * Works the reporting window as a user would, clicking files, double-clicking directories,
 * choosing drives and pressing buttons, then checks the lists, the path shown and the chosen
 * journal. Those three change independently: moving to another directory keeps the choice, hiding
 * the window keeps everything, and unloading it resets everything. Tests call costs() to bring the
 * window up, and call it again to see what survived. Where an action gets as far as launching the
 * spreadsheet, its queued steps must be run before the window closes.
 */
#include "fakes/qt_printers.h"
#include "reporting_window_fixture.h"

#include <unistd.h>

namespace {

const QString cData = QStringLiteral("c:\\data");
const QString costJournal = QStringLiteral("c:\\data\\cost.tvc");
const QString dataJournals = QStringLiteral("cost.tvc cost1126.tvc");

// Splits at blanks, so a list entry that itself contains a blank cannot be expected this way.
// Empty text gives an empty list.
QStringList words(const QString& text) {
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ReportingWindowTest, GoesFromNotLoadedToChosenToHiddenAndBackUnchanged) {
    EXPECT_FALSE(windows->reporting().isLoaded());

    costs();
    ASSERT_TRUE(windows->reporting().isVisible());
    EXPECT_TRUE(windows->info().isVisible());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Reporting"));
    EXPECT_EQ(texts(drive1()), words(QStringLiteral("c: d:")));
    EXPECT_EQ(drive1()->currentText(), QStringLiteral("c:"));
    EXPECT_EQ(texts(dir1()), words(QStringLiteral("c:\\ data archive")))
        << "the way down to the data directory, then its subdirectories";
    EXPECT_EQ(dirPath(), cData);
    EXPECT_EQ(currentDirEntry(), cData);
    EXPECT_EQ(texts(file1()), words(dataJournals));
    EXPECT_FALSE(rfile()->isEnabled());
    expectNothingChosen();
    EXPECT_TRUE(button("Command3")->isEnabled());
    EXPECT_TRUE(button("Command4")->isEnabled());

    click(file1(), QStringLiteral("cost.tvc"));
    expectChosen(costJournal);

    // Hides both windows but keeps them loaded, which is why the directory, the file list and the
    // choice can come back below.
    button("Command3")->click();
    EXPECT_TRUE(windows->reporting().isLoaded());
    EXPECT_FALSE(windows->reporting().isVisible());
    EXPECT_TRUE(windows->info().isLoaded());
    EXPECT_FALSE(windows->info().isVisible());

    ReportingWindow* before = window();
    costs();
    EXPECT_EQ(window(), before) << "shown again, not loaded afresh";
    EXPECT_TRUE(windows->reporting().isVisible());
    EXPECT_EQ(dirPath(), cData);
    EXPECT_EQ(texts(file1()), words(dataJournals));
    expectChosen(costJournal);
}

TEST_F(ReportingWindowTest, ShownAgainItListsTheDrivesLinkedMeanwhile) {
    costs();
    click(file1(), QStringLiteral("cost.tvc"));
    button("Command3")->click();
    // The drive is added while the window is hidden, so only the next showing can pick it up.
    makeDrive(QStringLiteral("g:"), QStringLiteral("drive_g"));

    costs();
    EXPECT_EQ(texts(drive1()), words(QStringLiteral("c: d: g:")));
    EXPECT_EQ(drive1()->currentText(), QStringLiteral("c:")) << "the drive shown stays";
    EXPECT_EQ(dirPath(), cData);
    expectChosen(costJournal);
}

TEST_F(ReportingWindowTest, DirectoryWithoutJournalsOffersNothingToChoose) {
    // The setting ends in a separator, but the path is shown without it.
    windows->settings().dataDirectory = QStringLiteral("c:\\empty\\");
    costs();
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\empty"));
    EXPECT_EQ(file1()->count(), 0);
    expectNothingChosen();
}

TEST_F(ReportingWindowTest, ChoosingAnotherFileReplacesTheChosenJournal) {
    costs();
    click(file1(), QStringLiteral("cost.tvc"));
    click(file1(), QStringLiteral("cost1126.tvc"));
    expectChosen(QStringLiteral("c:\\data\\cost1126.tvc"));
}

TEST_F(ReportingWindowTest, MovingAfterAChoiceKeepsTheChoiceAndListsTheNewDirectory) {
    costs();
    click(file1(), QStringLiteral("cost.tvc"));

    doubleClick(dir1(), QStringLiteral("archive"));
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\data\\archive"));
    EXPECT_EQ(texts(file1()), words(QStringLiteral("cost1025.tvc")));
    // The choice holds a full path of its own, so it survives although the list now shows only
    // cost1025.tvc.
    expectChosen(costJournal);

    doubleClick(dir1(), QStringLiteral("c:\\"));
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\"));
    EXPECT_EQ(texts(dir1()), words(QStringLiteral("c:\\ data empty")));
    EXPECT_EQ(file1()->count(), 0);

    chooseDrive(QStringLiteral("d:"));
    EXPECT_EQ(dirPath(), QStringLiteral("d:\\"));
    EXPECT_EQ(texts(file1()), words(QStringLiteral("top.tvc")));
    expectChosen(costJournal);

    // Coming back to a drive returns to the directory last shown there, here the root and not the
    // data directory.
    chooseDrive(QStringLiteral("c:"));
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\")) << "the drive's current directory";
}

TEST_F(ReportingWindowTest, CompletedActionUnloadsSoTheNextShowingStartsAfresh) {
    // The action copies the journal through the fake file system, so it needs content there
    // besides its entry in the file list.
    files.files.insert(costJournal, QByteArray("line\r\n"));
    costs();
    click(file1(), QStringLiteral("cost.tvc"));
    doubleClick(dir1(), QStringLiteral("archive"));
    startMetering();
    // The spreadsheet window may appear only at the launch. Present earlier, it would make the
    // action refuse; without it, the action would wait and then give up.
    launcher.onLaunch = [this](const QString&) {
        desktop.add(50, QStringLiteral("Microsoft Excel - Mappe1"));
    };

    button("Command1")->click();
    EXPECT_TRUE(windows->reporting().isVisible()) << "still waiting for the spreadsheet";
    EXPECT_FALSE(button("Command1")->isEnabled()) << "no second click meanwhile";
    EXPECT_FALSE(button("Command2")->isEnabled());
    steps.runAll();
    EXPECT_FALSE(windows->reporting().isLoaded());
    EXPECT_FALSE(windows->info().isLoaded());
    EXPECT_FALSE(isMetering());
    // The whole script is 17 sends. Counted from 0, send 2 is the macro file and send 6 the
    // working copy.
    EXPECT_EQ(keystrokes.sent.size(), 17);
    EXPECT_EQ(keystrokes.sent.value(2), QStringLiteral("c:\\excel\\chart.xlm"));
    const QString workingCopy = QStringLiteral("c:\\data\\archive\\tarvio.txt");
    EXPECT_EQ(keystrokes.sent.value(6), workingCopy) << "the directory shown at the click";
    EXPECT_EQ(files.files.value(workingCopy), QByteArray("line\r\n"));
    runDeferredDeletes();

    // Unlike hiding, unloading drops the state: the window left c:\data\archive with a journal
    // chosen and starts again in the data directory with none.
    costs();
    EXPECT_TRUE(windows->reporting().isVisible());
    EXPECT_EQ(drive1()->currentText(), QStringLiteral("c:"));
    EXPECT_EQ(dirPath(), cData);
    EXPECT_EQ(texts(file1()), words(dataJournals));
    expectNothingChosen();
}

TEST_F(ReportingWindowTest, RefusedOrFailedActionLeavesTheWindowAsItWas) {
    files.files.insert(costJournal, QByteArray("line\r\n"));
    costs();
    click(file1(), QStringLiteral("cost.tvc"));

    // A spreadsheet that is already open makes the first action refuse before it launches
    // anything.
    desktop.add(7, QStringLiteral("Microsoft Excel - Mappe1"));
    startMetering();
    button("Command1")->click();
    EXPECT_FALSE(isMetering());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains(spreadsheetRunningMessage));

    // With no spreadsheet window left, the second action passes the running check and reaches the
    // launch, which now fails.
    desktop.windows.clear();
    launcher.succeed = false;
    // The refused action has stopped the metering, so it is started again; otherwise the last
    // check would prove nothing about this action.
    startMetering();
    button("Command2")->click();
    EXPECT_EQ(dialogs.shown.size(), 2) << "the failed launch is told";

    EXPECT_TRUE(windows->reporting().isVisible());
    EXPECT_TRUE(windows->info().isVisible());
    EXPECT_EQ(dirPath(), cData);
    expectChosen(costJournal);
    EXPECT_TRUE(keystrokes.sent.isEmpty());
    EXPECT_FALSE(isMetering());
}

TEST_F(ReportingWindowTest, NetworkOpensBesideTheReportingWindow) {
    costs();
    button("Command4")->click();
    EXPECT_TRUE(windows->network().isVisible());
    EXPECT_TRUE(windows->reporting().isVisible());
}

TEST_F(ReportingWindowTest, SetDriveFollowsAKnownDriveAndIgnoresAnUnknownOne) {
    costs();
    click(file1(), QStringLiteral("cost.tvc"));
    // An unlinked drive, no text, a letter without a colon and colons without a letter must each
    // leave the drive, path and file list untouched.
    for (const QString& unknown :
         {QStringLiteral("q:"), QString(), QStringLiteral("x"), QStringLiteral("::")}) {
        EXPECT_FALSE(window()->setDrive(unknown)) << unknown.toStdString();
        EXPECT_EQ(drive1()->currentText(), QStringLiteral("c:"));
        EXPECT_EQ(dirPath(), cData);
        EXPECT_EQ(texts(file1()), words(dataJournals));
    }

    // A drive connected after the window was loaded.
    makeDrive(QStringLiteral("f:"), QStringLiteral("share"));
    makeFile(QStringLiteral("share/remote.tvc"));
    // Case and the trailing separator are ignored, so this finds f:. The drive list must be read
    // again too, since it held only c: and d: when the window was loaded.
    EXPECT_TRUE(window()->setDrive(QStringLiteral("F:\\")));
    EXPECT_EQ(texts(drive1()), words(QStringLiteral("c: d: f:")));
    EXPECT_EQ(drive1()->currentText(), QStringLiteral("f:"));
    EXPECT_EQ(dirPath(), QStringLiteral("f:\\"));
    EXPECT_EQ(texts(file1()), words(QStringLiteral("remote.tvc")));
    expectChosen(costJournal);
}

TEST_F(ReportingWindowTest, SetDriveOnAnUnloadedWindowLoadsItUnshown) {
    ReportingWindow* loaded = windows->reporting().load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->setDrive(QStringLiteral("d:")));
    EXPECT_FALSE(windows->reporting().isVisible());

    // The first showing keeps the drive set beforehand instead of moving to the data directory.
    costs();
    EXPECT_EQ(dirPath(), QStringLiteral("d:\\"));
    EXPECT_EQ(texts(file1()), words(QStringLiteral("top.tvc")));
    expectNothingChosen();
}

TEST_F(ReportingWindowTest, VanishedDriveOrDirectoryDropsOutOfTheLists) {
    costs();
    // The list still offers d: after this, so the drive is found missing only when it is chosen.
    // The window then stays where it was.
    QFile::remove(driveFolder() + QStringLiteral("/d:"));
    chooseDrive(QStringLiteral("d:"));
    EXPECT_EQ(texts(drive1()), words(QStringLiteral("c:")));
    EXPECT_EQ(drive1()->currentText(), QStringLiteral("c:"));
    EXPECT_EQ(dirPath(), cData);

    QDir(native(QStringLiteral("drive_c/data/archive"))).removeRecursively();
    // The move fails and the path stays, but the list is read again and loses the entry.
    doubleClick(dir1(), QStringLiteral("archive"));
    EXPECT_EQ(dirPath(), cData);
    EXPECT_EQ(texts(dir1()), words(QStringLiteral("c:\\ data")));

    // The directory shown goes away beneath the window.
    doubleClick(dir1(), QStringLiteral("c:\\"));
    QDir(native(QStringLiteral("drive_c/empty"))).removeRecursively();
    doubleClick(dir1(), QStringLiteral("empty"));
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\"));
    EXPECT_EQ(texts(dir1()), words(QStringLiteral("c:\\ data")));
}

TEST_F(ReportingWindowTest, UnreadableDirectoryShowsWhatCanBeRead) {
    const QString locked = native(QStringLiteral("drive_c/data/archive"));
    // Write permission alone allows neither listing nor entering the directory for an ordinary
    // user.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    costs();
    doubleClick(dir1(), QStringLiteral("archive"));
    EXPECT_EQ(dirPath(), QStringLiteral("c:\\data\\archive"));
    // The superuser bypasses permission bits and can still list the directory, so the count is
    // checked only for other users.
    if (geteuid() != 0) {
        EXPECT_EQ(file1()->count(), 0);
    }
    // Restores access so that the directory can be read and removed afterwards. The checks above
    // are EXPECTs, so a failing one does not skip this.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
