#include "journal/saving_and_leaving.h"

#include "journal/cost_journal.h"
#include "settings/date_serial.h"

namespace {

QString journalFailureText(const SavingContext& context, AppendOutcome outcome) {
    const QString& journal = context.settings.journalPath;
    QString text =
        QStringLiteral("The cost journal could not be written:\r%1")
            .arg(context.dosPaths ? context.dosPaths->withNativeFolder(journal) : journal);
    if (outcome == AppendOutcome::Busy)
        text += QStringLiteral("\rAnother computer sharing it kept it locked.");
    return text;
}

// Appends the current period's line at the given end time. The counters are
// zero while the line is under way, so that the checkpoint never holds the
// period twice. On failure the new line is taken back out of the waiting lines
// and the counters come back: writing them later must not write it twice.
AppendOutcome writePeriodLine(OpenPeriod& period, const SavingContext& context,
                              const QTime& endTime) {
    CostJournal journal(period.journal, context.files, context.formats, context.settings);
    period.journal.recordEndTime = endTime;
    const PeriodCounters counted = period.counters;
    period.counters.reset();
    if (journal.appendJournalRecord(period.texts)) {
        period.journal.savedSinceLastCount = true;
        return AppendOutcome::Written;
    }
    // The line alone was tried, and may have reached the journal: it waits,
    // to be looked for before it is written again, and the counters stay
    // empty so that the period is never written twice.
    if (period.journal.unconfirmedAppend && period.journal.waitingLines.size() == 1) {
        period.journal.savedSinceLastCount = true;
        return journal.lastOutcome();
    }
    period.journal.waitingLines.removeLast();
    period.counters = counted;
    return journal.lastOutcome();
}

AppendOutcome writeEarlierLines(OpenPeriod& period, const SavingContext& context) {
    CostJournal journal(period.journal, context.files, context.formats, context.settings);
    return journal.writeWaitingLines() ? AppendOutcome::Written : journal.lastOutcome();
}

// Leaving goes on whatever the file says: the position is not worth staying
// for. A key that could not be written is remembered, so that the user is told once.
void write(const SavingContext& context, const QString& key, const QString& value,
           bool& allWritten) {
    if (!writeSetting(settingsSection, key, value, context.settingsFile))
        allWritten = false;
}

bool leaveWithoutJournal(const SavingContext& context, AppendOutcome outcome) {
    return context.dialogs.askYesNo(journalFailureText(context, outcome) +
                                        QStringLiteral("\rLeave anyway? The costs not written "
                                                       "will be lost."),
                                    QString(), UserDialogs::DefaultAnswer::No);
}

} // namespace

void saveCosts(OpenPeriod period, const SavingContext& context, const QDateTime& now) {
    if (!period.counters.costsWaiting()) {
        // Nothing of its own to write; lines kept from earlier get a try.
        if (period.journal.hasWaitingLines())
            writeEarlierLines(period, context);
        return;
    }
    const AppendOutcome outcome = writePeriodLine(period, context, now.time());
    if (outcome != AppendOutcome::Written)
        context.dialogs.inform(journalFailureText(context, outcome) +
                               QStringLiteral("\rThe costs are kept: save again when the "
                                              "journal can be written."));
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

    // The meter went on counting while the question was open: the line and
    // LastRun hold what it counted up to now.
    const bool asked = asking && costsWaiting;
    const QDateTime writtenAt = asked && context.clock ? context.clock->now() : now;
    if (asked && context.shownTexts)
        period.texts = context.shownTexts();

    AppendOutcome outcome = AppendOutcome::Written;
    if (writeLine || period.journal.hasWaitingLines())
        outcome = writeEarlierLines(period, context);
    if (writeLine && outcome == AppendOutcome::Written)
        outcome = writePeriodLine(period, context, writtenAt.time());
    const bool written = outcome == AppendOutcome::Written;
    if (!written && asking && !leaveWithoutJournal(context, outcome))
        return LeaveOutcome::Stay;
    if ((written || asking) && context.periodSettled)
        context.periodSettled();

    const QString top = QString::number(position.topTwips);
    const QString left = QString::number(position.leftTwips);
    const QString lastRun = dateSerialText(writtenAt);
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
