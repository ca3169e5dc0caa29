#include "journal/period_recovery.h"

#include "journal/cost_journal.h"
#include "journal/period_checkpoint.h"

namespace {

QByteArray periodLine(const PeriodCheckpoint& checkpoint, const Formats& formats) {
    JournalPeriod period;
    period.journalDate = checkpoint.journalDate;
    period.journalMonth = checkpoint.journalMonth;
    period.journalDay = checkpoint.journalDay;
    period.recordEndTime = checkpoint.tickTime.time();
    return journalLine(period, formats, checkpoint.texts);
}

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

    QList<QByteArray> lines = found->waitingLines;
    if (found->counters.costsWaiting())
        lines.append(periodLine(*found, formats));
    while (!lines.isEmpty() && files.appendLine(journalPath, lines.constFirst()))
        lines.removeFirst();
    if (found->counters.costsWaiting())
        writeSetting(settingsSection, QStringLiteral("LastRun"), found->lastRun, settingsFile);

    PeriodRecovery recovery;
    recovery.messageTitle = recoveryTitle;
    recovery.message = recoveredText(*found, formats);
    if (lines.isEmpty()) {
        checkpoint.remove();
        recovery.message += QStringLiteral("\rIts costs are now in the cost journal.");
        return recovery;
    }
    // What was written must not be written again by a later recovery.
    PeriodCheckpoint remaining = *found;
    remaining.counters.reset();
    remaining.waitingLines = lines;
    checkpoint.replace(checkpointText(remaining));
    recovery.unwrittenLines = lines;
    recovery.message +=
        QStringLiteral("\rThe cost journal could not be written:\r%1\rThe costs are kept and "
                       "written with the next line.")
            .arg(journalPath);
    return recovery;
}
