// The journal paths on the real file system with a FIFO in the journal's
// place: each returns at once, treats it as a journal that cannot be written
// and keeps the line.
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "journal/saving_and_leaving.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QDateTime now(QDate(2026, 12, 22), QTime(18, 0));

class JournalOnAFifo : public testing::Test {
protected:
    JournalOnAFifo() : iniFile(home.filePath(QStringLiteral("info.ini"))) {
        QDir().mkpath(home.filePath(QStringLiteral("dosdevices")));
        QDir().mkpath(home.filePath(QStringLiteral("data")));
        QFile::link(home.filePath(QStringLiteral("data")),
                    home.filePath(QStringLiteral("dosdevices/c:")));
        ::mkfifo(QFile::encodeName(home.filePath(QStringLiteral("data/cost.tvc"))).constData(),
                 0600);
        settings.journalPath = QStringLiteral("c:\\cost.tvc");
        state.journal.journalDate = QStringLiteral("21.12.26");
        state.journal.journalMonth = 12;
        state.journal.journalDay = 21;
        state.counters.extendedHighSeconds = 60;
    }

    QTemporaryDir home;
    SettingsFile iniFile;
    PosixFileSystem files{DosPaths(home.filePath(QStringLiteral("dosdevices")))};
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    ProgramSettings settings;
    FakeDialogs dialogs;
    SavingContext context{files, formats, settings, iniFile, dialogs};
    MeterState state;
};

TEST_F(JournalOnAFifo, SaveTellsTheUserAndKeepsTheCosts) {
    saveCosts(state, context, now);
    EXPECT_TRUE(state.counters.costsWaiting());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("c:\\cost.tvc")));
}

TEST_F(JournalOnAFifo, LeavingAsksWhetherToLeaveWithoutTheLine) {
    dialogs.answers = {false, false}; // write the costs; then stay rather than lose them
    EXPECT_EQ(leaveProgram(LeaveWay::ExitButton, state, context, now, {}), LeaveOutcome::Stay);
    EXPECT_TRUE(state.counters.costsWaiting());
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(JournalOnAFifo, TheDayChangeLineWaitsForALaterWrite) {
    CostJournal journal(state.journal, files, formats, settings);
    journal.checkJournalPeriod(now, state.journalTexts(), state.counters);
    EXPECT_EQ(state.journal.waitingLines.size(), 1);
    EXPECT_EQ(state.journal.journalDay, 22);
}

} // namespace
