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
bool writePeriodLine(MeterState& state, const SavingContext& context, const QTime& endTime) {
    CostJournal journal(state.journal, context.files, context.formats, context.settings);
    state.journal.recordEndTime = endTime;
    if (journal.appendJournalRecord(state.journalTexts()))
        return true;
    state.journal.waitingLines.removeLast();
    return false;
}

bool writeEarlierLines(MeterState& state, const SavingContext& context) {
    return CostJournal(state.journal, context.files, context.formats, context.settings)
        .writeWaitingLines();
}

void write(const SavingContext& context, const QString& key, const QString& value) {
    // Leaving goes on whatever the file says: the position is not worth staying for.
    writeSetting(settingsSection, key, value, context.settingsFile);
}

bool leaveWithoutJournal(const SavingContext& context) {
    return context.dialogs.askYesNo(journalFailureText(context) +
                                    QStringLiteral("\rLeave anyway? The costs not written "
                                                   "will be lost."));
}

} // namespace

void saveCosts(MeterState& state, const SavingContext& context, const QDateTime& now) {
    if (!state.counters.costsWaiting())
        return;
    if (!writePeriodLine(state, context, now.time())) {
        context.dialogs.inform(journalFailureText(context) +
                               QStringLiteral("\rThe costs are kept: save again when the "
                                              "journal can be written."));
        return;
    }
    state.counters.reset();
}

LeaveOutcome leaveProgram(LeaveWay way, MeterState& state, const SavingContext& context,
                          const QDateTime& now, WindowPosition position) {
    const bool costsWaiting = state.counters.costsWaiting();
    bool writeLine = false;
    if (costsWaiting)
        writeLine = !context.dialogs.askYesNo(exitQuestion, exitQuestionTitle);

    if (writeLine) {
        const bool written =
            writeEarlierLines(state, context) && writePeriodLine(state, context, now.time());
        if (!written && !leaveWithoutJournal(context))
            return LeaveOutcome::Stay;
    } else if (state.journal.hasWaitingLines() && !writeEarlierLines(state, context) &&
               !leaveWithoutJournal(context)) {
        return LeaveOutcome::Stay;
    }

    const QString top = QString::number(position.topTwips);
    const QString left = QString::number(position.leftTwips);
    const QString lastRun = dateSerialText(now);
    if (way == LeaveWay::ExitButton) {
        const QString dayOnly = lastRun.left(5);
        write(context, QStringLiteral("Top"), top);
        if (writeLine) {
            write(context, QStringLiteral("LastRun"), dayOnly);
            write(context, QStringLiteral("Left"), left);
        } else {
            write(context, QStringLiteral("Left"), left);
            write(context, QStringLiteral("LastRun"), dayOnly);
        }
    } else {
        write(context, QStringLiteral("Top"), top);
        write(context, QStringLiteral("Left"), left);
        if (costsWaiting)
            write(context, QStringLiteral("LastRun"), lastRun);
    }
    return LeaveOutcome::Leave;
}
