// The start's look at the checkpoint of an earlier run, on the real state
// file: whatever lies in its place, the start goes on and says what it found.
#include "fakes/fake_platform.h"
#include "fakes/fifo_in_place.h"
#include "journal/period_recovery.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_state_file.h"
#include "settings/settings_file.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RecoveryAtStart, AFifoInTheCheckpointsPlaceIsSetAsideWithAMessage) {
    QTemporaryDir home;
    PosixStateFile checkpoint(home.filePath(QStringLiteral("period.checkpoint")));
    const FifoInPlace fifo(checkpoint.path());
    ASSERT_TRUE(fifo.isMade());
    FakeFileSystem files;
    const LocaleFormats formats(QLocale::c());
    const SettingsFile iniFile(home.filePath(QStringLiteral("info.ini")));
    const auto recovery = fifo.withoutWaiting([&] {
        return recoverPeriod(checkpoint, files, formats, iniFile, QStringLiteral("c:\\cost.tvc"));
    });
    ASSERT_TRUE(recovery) << "the start waits for the FIFO";
    EXPECT_TRUE(recovery->message.contains(u"set aside")) << recovery->message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(checkpoint.path())) << "the next start would ask again";
    EXPECT_TRUE(files.calls.isEmpty()) << "nothing is taken from it";
}

} // namespace
