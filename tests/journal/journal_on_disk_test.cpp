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

// The counters start with 60 seconds of extended high time, so each path has a line to write when
// it meets the FIFO.
class JournalOnAFifo : public testing::Test {
protected:
    JournalOnAFifo() : iniFile(home.filePath(QStringLiteral("info.ini"))) {
        QDir().mkpath(home.filePath(QStringLiteral("dosdevices")));
        QDir().mkpath(home.filePath(QStringLiteral("data")));
        // The DOS drive c: is a link to the data folder, so the journal path c:\cost.tvc leads to
        // data/cost.tvc, the FIFO made next.
        QFile::link(home.filePath(QStringLiteral("data")),
                    home.filePath(QStringLiteral("dosdevices/c:")));
        ::mkfifo(QFile::encodeName(home.filePath(QStringLiteral("data/cost.tvc"))).constData(),
                 0600);
        settings.journalPath = QStringLiteral("c:\\cost.tvc");
        // One day behind now, so that checkJournalPeriod finds a change of day from 21 to 22.
        journalPeriod.journalDate = QStringLiteral("21.12.26");
        journalPeriod.journalMonth = 12;
        journalPeriod.journalDay = 21;
        counters.extendedHighSeconds = 60;
    }

    OpenPeriod period() {
        return OpenPeriod{counters, journalPeriod, {"00:01:00", "00:00:00", "0,66 €"}};
    }

    // Declared before iniFile and files because both take their paths from it while they are
    // constructed. It is also destroyed after them, when the folder goes.
    QTemporaryDir home;
    SettingsFile iniFile;
    PosixFileSystem files{DosPaths(home.filePath(QStringLiteral("dosdevices")))};
    LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    ProgramSettings settings;
    FakeDialogs dialogs;
    SavingContext context{files, formats, settings, iniFile, dialogs};
    PeriodCounters counters;
    JournalPeriod journalPeriod;
};

TEST_F(JournalOnAFifo, SaveTellsTheUserAndKeepsTheCosts) {
    saveCosts(period(), context, now);
    // The 60 seconds are still in the counters, so a later save can write them.
    EXPECT_TRUE(counters.costsWaiting());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("c:\\cost.tvc")));
}

TEST_F(JournalOnAFifo, LeavingAsksWhetherToLeaveWithoutTheLine) {
    dialogs.answers = {false, false}; // write the costs; then stay rather than lose them
    EXPECT_EQ(leaveProgram(LeaveWay::ExitButton, period(), context, now, {}), LeaveOutcome::Stay);
    EXPECT_TRUE(counters.costsWaiting());
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(JournalOnAFifo, TheDayChangeLineWaitsForALaterWrite) {
    CostJournal journal(journalPeriod, files, formats, settings);
    journal.checkJournalPeriod(now, period().texts, counters);
    // The refused line is held in waitingLines, yet the journal day moves on to 22. The old day's
    // line is thus kept apart from the new day's counting.
    EXPECT_EQ(journalPeriod.waitingLines.size(), 1);
    EXPECT_EQ(journalPeriod.journalDay, 22);
}

} // namespace
