#include "journal/period_recovery.h"

#include "journal/cost_journal.h"
#include "journal/journal_append.h"
#include "journal/period_checkpoint.h"

namespace {

QString recoveredText(const PeriodCheckpoint& checkpoint, const Formats& formats) {
    QString text = QStringLiteral("Tarvio did not end normally last time.");
    if (checkpoint.counters.costsWaiting()) {
        const qint64 endSeconds = QTime(0, 0).secsTo(checkpoint.tickTime.time());
        const JournalRecordTexts& shown = checkpoint.texts;
        text += QStringLiteral("\rIts cost period was closed at its last counted moment:\r"
                               "%1, %2\rHigh Cost Time: %3\rLow Cost Time: %4\rTotal cost: %5")
                    .arg(checkpoint.journalDate, formats.longTime(endSeconds), shown.highTimeText,
                         shown.lowTimeText, shown.totalCostText);
    }
    if (!checkpoint.waitingLines.isEmpty())
        text += QStringLiteral("\rIt had %1 earlier cost line(s) still to write.")
                    .arg(checkpoint.waitingLines.size());
    return text;
}

// An append that the last run had begun: a line found in its place stays as
// it is (and the change of month that was to follow it is made); a line not
// found goes first among the lines still to write, to be looked for once
// more under the journal's lock (the journal may not be readable now).
std::optional<PendingAppend> finishPendingAppend(FileSystem& files, const PendingAppend& pending,
                                                 PeriodCheckpoint& remaining) {
    switch (findPendingAppend(files, pending)) {
    case PendingPlace::Missing:
        remaining.waitingLines.prepend(pendingLine(pending));
        return pending;
    case PendingPlace::InJournal:
        if (!pending.archivePath.isEmpty())
            files.renameFile(pending.journalPath, pending.archivePath);
        break;
    case PendingPlace::InArchive:
        break;
    }
    return std::nullopt;
}

// Appends the waiting lines in order, the checkpoint rewritten before each.
// unsure: the first line may be in the journal already; it stays so where
// its try fails that way.
void writeLines(PeriodCheckpoint& remaining, StateFile& checkpoint, FileSystem& files,
                const QString& journalPath, std::optional<PendingAppend>& unsure) {
    const BeforeAppend record = [&remaining, &checkpoint](const PendingAppend& pending) {
        remaining.pendingAppend = pending;
        checkpoint.replace(checkpointText(remaining));
    };
    while (!remaining.waitingLines.isEmpty()) {
        const QByteArray line = remaining.waitingLines.takeFirst();
        if (appendJournalLine(files, journalPath, line, record, QString(), &unsure) !=
            AppendOutcome::Written) {
            remaining.waitingLines.prepend(line);
            remaining.pendingAppend.reset();
            return;
        }
        remaining.pendingAppend.reset();
    }
}

PeriodRecovery setAside(StateFile& checkpoint) {
    const QString name = checkpoint.setAside();
    PeriodRecovery recovery;
    recovery.messageTitle = recoveryTitle;
    recovery.message =
        name.isEmpty()
            ? QStringLiteral("A record of unsaved costs was found damaged and could not be "
                             "moved aside. Nothing was taken from it.")
            : QStringLiteral("A record of unsaved costs was found damaged and set aside as:\r%1\r"
                             "Nothing was taken from it.")
                  .arg(name);
    return recovery;
}

} // namespace

PeriodRecovery recoverPeriod(StateFile& checkpoint, FileSystem& files, const Formats& formats,
                             const SettingsFile& settingsFile, const QString& journalPath) {
    const std::optional<QByteArray> text = checkpoint.read();
    if (!text)
        return {};
    const std::optional<PeriodCheckpoint> found = parseCheckpoint(*text);
    if (!found)
        return setAside(checkpoint);
    if (!found->holdsCosts()) {
        checkpoint.remove(); // closing would have written nothing of it
        return {};
    }

    // From here on the checkpoint holds what is left to write, each append
    // on record before it is made: a recovery that is itself cut short is
    // taken up by the next one without a line twice.
    PeriodCheckpoint remaining = *found;
    std::optional<PendingAppend> unsure;
    if (remaining.pendingAppend) {
        const PendingAppend pending = *remaining.pendingAppend;
        remaining.pendingAppend.reset();
        unsure = finishPendingAppend(files, pending, remaining);
    }
    if (remaining.counters.costsWaiting()) {
        remaining.waitingLines.append(checkpointPeriodLine(remaining, formats));
        remaining.counters.reset();
    }
    writeLines(remaining, checkpoint, files, journalPath, unsure);
    if (found->counters.costsWaiting())
        writeSetting(settingsSection, QStringLiteral("LastRun"), found->lastRun, settingsFile);

    PeriodRecovery recovery;
    recovery.messageTitle = recoveryTitle;
    recovery.message = recoveredText(*found, formats);
    if (remaining.waitingLines.isEmpty()) {
        checkpoint.remove();
        recovery.message += QStringLiteral("\rIts costs are now in the cost journal.");
        return recovery;
    }
    recovery.unwrittenLines = remaining.waitingLines;
    recovery.unconfirmedAppend = unsure;
    if (unsure) {
        remaining.pendingAppend = unsure;
        remaining.waitingLines.removeFirst();
    }
    checkpoint.replace(checkpointText(remaining));
    recovery.message +=
        QStringLiteral("\rThe cost journal could not be written:\r%1\rThe costs are kept and "
                       "written with the next line.")
            .arg(journalPath);
    return recovery;
}
