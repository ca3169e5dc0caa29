/*
 * Switches the session's autostart entry on and off on a real disk and checks the desktop file
 * that results. The fixture points XDG_CONFIG_HOME at a temporary folder before SessionAutostart
 * is built and puts the old value back afterwards, so the user's own entry is not touched. Further
 * tests put a FIFO, a hidden entry, a plain file or a folder in the way, and the last one fills a
 * small disk to see that a failed write keeps the old entry.
 */
#include "fakes/failing_disks.h"
#include "fakes/fifo_in_place.h"
#include "platform/session_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SessionAutostartTest : public testing::Test {
protected:
    // Returns the old value so that it can initialise a member. That way the variable changes
    // while the fixture is being built; SetUp would run too late for autostart.
    static QByteArray swapConfigHome(const QString& path) {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
        return saved;
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", savedConfigHome); }

    // An entry that cannot be opened reads as empty text, just like an empty one.
    QString entryText() const {
        QFile entry(autostart.entryPath());
        return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()) : QString();
    }
    // The folder is made first because QFile creates a file but not the folders above it. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test runs on.
    void writeEntry(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(autostart.entryPath()).absolutePath());
        QFile entry(autostart.entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(text);
    }

    QTemporaryDir configHome;
    // Must stay below configHome, whose path it uses: members are built in the order of their
    // declaration.
    const QByteArray savedConfigHome = swapConfigHome(configHome.path());
    const SessionAutostart autostart; // after the config home is in place
};

TEST_F(SessionAutostartTest, EntryLivesInTheAutostartFolderOfTheConfigHome) {
    EXPECT_EQ(autostart.entryPath(),
              configHome.path() + QStringLiteral("/autostart/io.github.tarvio.Tarvio.desktop"));
}

// The session menu asks at every showing: a FIFO there must not hold it up.
TEST_F(SessionAutostartTest, AFifoInTheEntrysPlaceIsOffAndEnablingReplacesIt) {
    QDir().mkpath(QFileInfo(autostart.entryPath()).absolutePath());
    const FifoInPlace fifo(autostart.entryPath());
    ASSERT_TRUE(fifo.isMade());
    // The result answers two questions: whether the check came back at all, and, once that is
    // certain, what it said. That is why it is tested first and dereferenced after.
    const auto enabled = fifo.withoutWaiting([&] { return autostart.isEnabled(); });
    ASSERT_TRUE(enabled) << "the check waits for the FIFO";
    EXPECT_FALSE(*enabled);
    ASSERT_TRUE(autostart.enable(QStringLiteral("/usr/bin/tarvio")));
    EXPECT_TRUE(autostart.isEnabled());
}

TEST_F(SessionAutostartTest, EnableWritesAnEntryThatValidatesAndDisableRemovesIt) {
    EXPECT_FALSE(autostart.isEnabled());
    ASSERT_TRUE(autostart.enable(QStringLiteral("/usr/bin/tarvio")));
    EXPECT_TRUE(autostart.isEnabled());
    const QString text = entryText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // The program path stands in quotes, so a path with a space would still be one argument.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/usr/bin/tarvio\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=io.github.tarvio.Tarvio\n")));

    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {autostart.entryPath()});
    // Also false when the validator cannot be started, so a machine without desktop-file-validate
    // fails here instead of skipping the test.
    ASSERT_TRUE(validator.waitForFinished());
    // The message is built only on failure. With exit code 0 the output is still unread, and the
    // next line can check that it is empty.
    EXPECT_EQ(validator.exitCode(), 0) << validator.readAll().toStdString();
    EXPECT_TRUE(validator.readAll().isEmpty()) << "no warnings either";

    ASSERT_TRUE(autostart.disable());
    EXPECT_FALSE(QFileInfo::exists(autostart.entryPath()));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_TRUE(autostart.disable()) << "nothing to remove is no failure";
}

TEST_F(SessionAutostartTest, AHiddenEntryIsOffUntilEnablingReplacesIt) {
    // Hidden=true switches off an entry that is otherwise complete, so the file's existence alone
    // must not count as enabled.
    writeEntry("[Desktop Entry]\nType=Application\nExec=tarvio\nHidden=true\n");
    EXPECT_FALSE(autostart.isEnabled());
    ASSERT_TRUE(autostart.enable(QStringLiteral("/opt/tarvio/bin/tarvio")));
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_FALSE(entryText().contains(QStringLiteral("Hidden")));
}

TEST_F(SessionAutostartTest, PathsNoEntryCanHoldAreRefusedAndNothingIsWritten) {
    // An empty path, two relative ones, two with control characters, and one with a percent sign,
    // which begins a field code in an Exec line.
    for (const QString& path :
         {QString(), QStringLiteral("tarvio"), QStringLiteral("bin/tarvio"),
          QStringLiteral("/usr/bin/tar\nvio"), QStringLiteral("/usr/bin/tar\tvio"),
          QStringLiteral("/home/100%u/tarvio")}) {
        EXPECT_FALSE(autostart.enable(path)) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(autostart.entryPath())) << path.toStdString();
    }
}

TEST_F(SessionAutostartTest, WhatIsInTheWayIsReportedAndLeftAsItIs) {
    // A file where the autostart folder belongs: the entry cannot be written.
    QFile blocker(configHome.path() + QStringLiteral("/autostart"));
    // Opening for writing is enough to create the file; it stays empty.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(autostart.enable(QStringLiteral("/usr/bin/tarvio")));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
    // The file has to go before the next step, as mkpath cannot make folders below a plain file.
    ASSERT_TRUE(blocker.remove());

    // A folder of the entry's name is not an entry, and it is never removed.
    ASSERT_TRUE(QDir().mkpath(autostart.entryPath() + QStringLiteral("/inside")));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(autostart.disable());
    // Looks at the inner folder, so a removal that only emptied the entry's folder would be
    // noticed too.
    EXPECT_TRUE(QFileInfo(autostart.entryPath() + QStringLiteral("/inside")).isDir());
}

TEST(SessionAutostartOnAFullDisk, EnablingKeepsTheEntryThatIsThere) {
    const SmallTmpfs disk;
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const SessionAutostart autostart(disk.path() + QStringLiteral("/autostart/tarvio.desktop"));
    QDir().mkpath(disk.path() + QStringLiteral("/autostart"));
    // The old entry is a hidden one, so it can be told from a new one by its text and by
    // isEnabled, which stays false as long as it is kept.
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nExec=tarvio\nHidden=true\n";
    {
        // The inner block closes the file, which writes its text out while the disk still has
        // room.
        QFile entry(autostart.entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(hidden);
    }
    disk.fill();

    EXPECT_FALSE(autostart.enable(QStringLiteral("/opt/tarvio/bin/tarvio")));
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Writing straight into the old file would cut it to nothing before the lack of room showed.
    // The whole text is compared to rule that out.
    EXPECT_EQ(entry.readAll(), hidden);
    EXPECT_FALSE(autostart.isEnabled());
}

} // namespace
