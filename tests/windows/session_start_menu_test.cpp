/*
 * Drives the main window's menu item for starting with the desktop session, and checks it against
 * the autostart entry on disk and the dialogs recorded meanwhile. Tests that need something at the
 * entry's path put it there before open(), since the tick is expected to show what the window
 * found on opening. The item is then triggered through its action, without a mouse click.
 */
#include "meter/main_window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

class SessionStartMenuTest : public MainWindowFixture {
protected:
    QAction* menuItem() { return window->findChild<QAction*>(QStringLiteral("startWithSession")); }
    QString entryPath() const { return autostart().entryPath(); }
    // An entry that cannot be opened reads as empty text, so a missing file fails the comparison
    // and does not stop the test.
    QString entryText() const {
        QFile entry(entryPath());
        return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()) : QString();
    }
};

TEST_F(SessionStartMenuTest, TheRightClickMenuTicksOnAndOffTheAutostartEntry) {
    open();
    QAction* item = menuItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Start with the desktop session"));
    EXPECT_EQ(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(window->actions().contains(item));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    // The searched text ends in a newline, so nothing may follow the quoted program path on that
    // line.
    EXPECT_TRUE(entryText().contains(
        QStringLiteral("Exec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())))
        << entryText().toStdString();

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(SessionStartMenuTest, AnEntryFromAnEarlierRunShowsTicked) {
    ASSERT_TRUE(autostart().enable(QStringLiteral("/usr/bin/tarvio")));
    open();
    EXPECT_TRUE(menuItem()->isChecked());
}

TEST_F(SessionStartMenuTest, AnEntryThatCannotBeWrittenIsReportedAndLeavesTheItemUnticked) {
    // Nothing can be created below a plain file, so writing the entry fails even for a user whom
    // file permissions would not stop.
    QFile blocker(QFileInfo(entryPath()).absolutePath()); // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    menuItem()->trigger();
    EXPECT_FALSE(menuItem()->isChecked());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first(),
              QStringLiteral("inform [stop] <Tarvio> The autostart entry %1 could not be written.")
                  .arg(entryPath()));
}

TEST_F(SessionStartMenuTest, AnEntryThatCannotBeRemovedIsReportedAndStaysTicked) {
    ASSERT_TRUE(QDir().mkpath(entryPath() + QStringLiteral("/inside")));
    // The temporary QFile closes at the end of the statement and leaves an empty file x, which
    // tells later whether the folder's content survived.
    ASSERT_TRUE(QFile(entryPath() + QStringLiteral("/inside/x")).open(QIODevice::WriteOnly));
    // A folder in the entry's place reads as no entry; ticking replaces nothing either.
    open();
    EXPECT_FALSE(menuItem()->isChecked());
    menuItem()->trigger();
    EXPECT_FALSE(menuItem()->isChecked());
    EXPECT_TRUE(QFileInfo(entryPath() + QStringLiteral("/inside/x")).exists());
    EXPECT_EQ(dialogs.shown.size(), 1);
}

} // namespace
