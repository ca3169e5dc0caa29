#include "journal/saving_and_leaving.h"

#include "journal/cost_journal.h"
#include "settings/date_serial.h"

namespace {

QString journalFailureText(const SavingContext& context) {
    const QString& journal = context.settings.journalPath;
    return QStringLiteral("The cost journal could not be written:\r%1")
        .arg(context.dosPaths ? context.dosPaths->withNativeFolder(journal) : journal);
}

// Appends the current period's line at the given end time. On failure the new
// line is taken back out of the waiting lines: the counters it came from are
// still there, and writing them later must not write the period twice.
bool writePeriodLine(OpenPeriod& period, const SavingContext& context, const QTime& endTime) {
    CostJournal journal(period.journal, context.files, context.formats, context.settings);
    period.journal.recordEndTime = endTime;
    if (journal.appendJournalRecord(period.texts)) {
        period.journal.savedSinceLastCount = true;
        return true;
    }
    period.journal.waitingLines.removeLast();
    return false;
}

bool writeEarlierLines(OpenPeriod& period, const SavingContext& context) {
    return CostJournal(period.journal, context.files, context.formats, context.settings)
        .writeWaitingLines();
}

// Leaving goes on whatever the file says: the position is not worth staying
// for. A key that could not be written is remembered, so that the user is told once.
void write(const SavingContext& context, const QString& key, const QString& value,
           bool& allWritten) {
    if (!writeSetting(settingsSection, key, value, context.settingsFile))
        allWritten = false;
}

bool leaveWithoutJournal(const SavingContext& context) {
    return context.dialogs.askYesNo(journalFailureText(context) +
                                        QStringLiteral("\rLeave anyway? The costs not written "
                                                       "will be lost."),
                                    QString(), UserDialogs::DefaultAnswer::No);
}

} // namespace

void saveCosts(OpenPeriod period, const SavingContext& context, const QDateTime& now) {
    if (!period.counters.costsWaiting())
        return;
    if (!writePeriodLine(period, context, now.time())) {
        context.dialogs.inform(journalFailureText(context) +
                               QStringLiteral("\rThe costs are kept: save again when the "
                                              "journal can be written."));
        return;
    }
    period.counters.reset();
}

LeaveOutcome leaveProgram(LeaveWay way, OpenPeriod period, const SavingContext& context,
                          const QDateTime& now, WindowPosition position) {
    const bool asking = way != LeaveWay::FromOutside;
    const bool costsWaiting = period.counters.costsWaiting();
    bool writeLine = false;
    if (costsWaiting)
        // Yes throws the costs away: Enter must not do that.
        writeLine = !asking || !context.dialogs.askYesNo(exitQuestion, exitQuestionTitle,
                                                         UserDialogs::DefaultAnswer::No);

    bool written = true;
    if (writeLine)
        written =
            writeEarlierLines(period, context) && writePeriodLine(period, context, now.time());
    else if (period.journal.hasWaitingLines())
        written = writeEarlierLines(period, context);
    if (!written && asking && !leaveWithoutJournal(context))
        return LeaveOutcome::Stay;
    if ((written || asking) && context.periodSettled)
        context.periodSettled();

    const QString top = QString::number(position.topTwips);
    const QString left = QString::number(position.leftTwips);
    const QString lastRun = dateSerialText(now);
    bool allWritten = true;
    if (way == LeaveWay::ExitButton) {
        const QString dayOnly = lastRun.left(5);
        write(context, QStringLiteral("Top"), top, allWritten);
        if (writeLine) {
            write(context, QStringLiteral("LastRun"), dayOnly, allWritten);
            write(context, QStringLiteral("Left"), left, allWritten);
        } else {
            write(context, QStringLiteral("Left"), left, allWritten);
            write(context, QStringLiteral("LastRun"), dayOnly, allWritten);
        }
    } else {
        write(context, QStringLiteral("Top"), top, allWritten);
        write(context, QStringLiteral("Left"), left, allWritten);
        if (costsWaiting)
            write(context, QStringLiteral("LastRun"), lastRun, allWritten);
    }
    // Ending from outside must not wait on a box that nobody may see.
    if (!allWritten && asking)
        context.dialogs.inform(QStringLiteral("Settings could not be written to ") +
                               context.settingsFile.path());
    return written || asking ? LeaveOutcome::Leave : LeaveOutcome::LeaveUnwritten;
}
