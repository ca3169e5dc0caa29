#pragma once

#include "journal/journal_append.h"
#include "journal/journal_period.h"
#include "journal/period_counters.h"
#include "platform/file_system.h"
#include "platform/formats.h"
#include "settings/program_settings.h"

#include <QDateTime>

// One journal line: date, end time, high-cost time, low-cost time and total
// cost, tab separated, ending in CR LF, in UTF-8.
QByteArray journalLine(const JournalPeriod& period, const Formats& formats,
                       const JournalRecordTexts& texts);

// dataDirectory + "cost" + month without a leading zero + two-digit year + ".tvc".
QString monthlyArchivePath(const QString& dataDirectory, const QDate& date);

// Closes cost periods into the current journal and archives it at a change of
// month. A view over the period state that the program owns; cheap to make
// wherever it is needed. No step reports a failure to the user.
class CostJournal {
public:
    CostJournal(JournalPeriod& period, FileSystem& files, const Formats& formats,
                const ProgramSettings& settings);

    void startJournalPeriod(const QDate& date);
    // Appends the line to journalPath, after any lines still waiting. False
    // when the line had to join the waiting lines.
    bool appendJournalRecord(const JournalRecordTexts& texts);
    // Why the last append that failed did.
    AppendOutcome lastOutcome() const { return lastOutcome_; }
    // The counters are set to zero before the line goes out; where it cannot
    // be written it waits. An archive path: the journal is archived next.
    void closeJournalPeriod(const QTime& endTime, const JournalRecordTexts& texts,
                            PeriodCounters& counters, const QString& archivePath = QString());
    // On every counting tick, before the tick's seconds are added. A change of
    // day right after a save writes no line: that period is in the journal.
    void checkJournalPeriod(const QDateTime& now, const JournalRecordTexts& texts,
                            PeriodCounters& counters);
    // False when the journal kept its name (no journal, or the archive exists).
    bool archiveJournal(const QDate& today);

    // Tries the waiting lines again, oldest first; true when none is left.
    // Each is out of the waiting lines while its append is recorded, and
    // back in front of them when it failed. An archive path given goes with
    // each append: the journal is to be archived straight after.
    bool writeWaitingLines(const QString& archivePath = QString());

private:
    JournalPeriod& period_;
    FileSystem& files_;
    const Formats& formats_;
    const ProgramSettings& settings_;
    AppendOutcome lastOutcome_ = AppendOutcome::Written;
};
