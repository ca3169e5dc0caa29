/*
 * Turns a checkpoint into the journal lines still owed and reads them back through
 * readJournalBytes, so unsaved costs become ordinary journal records.
 */
#include "journal/unsaved_period.h"

#include "journal/cost_journal.h"
#include "platform/locale_formats.h"

QByteArray unsavedJournalLines(const PeriodCheckpoint& checkpoint, const Formats& formats) {
    // join() puts nothing between the lines, so each waiting line must bring its own line end for
    // the period's line to start afresh.
    QByteArray lines = checkpoint.waitingLines.join();
    if (!checkpoint.counters.costsWaiting())
        return lines;
    return lines + checkpointPeriodLine(checkpoint, formats);
}

JournalHistory readUnsavedPeriods(StateFile& checkpoint, const QLocale& locale,
                                  const QDate& today) {
    JournalHistory unsaved;
    const std::optional<QByteArray> text = checkpoint.read();
    const std::optional<PeriodCheckpoint> found = text ? parseCheckpoint(*text) : std::nullopt;
    if (!found || !found->holdsCosts())
        return unsaved;
    const LocaleFormats formats(locale);
    readJournalBytes(unsavedJournalLines(*found, formats), unsavedLinesName, locale, today,
                     unsaved);
    sortRecords(unsaved);
    return unsaved;
}
