#pragma once

#include "journal/journal_append.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The day to which the next journal line belongs, and the lines that could not
// be written yet. Owned by the main window for the whole run.
struct JournalPeriod {
    QString journalDate; // in the short date format
    int journalMonth = 0;
    int journalDay = 0;
    QTime recordEndTime;
    // Whole lines, oldest first, that a journal refused (a missing directory, a
    // write-protected file). They go out before the next line that is written.
    QList<QByteArray> waitingLines;
    // The period's line has been written by a save and nothing has been
    // counted since: a change of day then has no line of its own to write.
    bool savedSinceLastCount = false;
    // The first waiting line may be in the journal already, at this place: a
    // try of it failed after its bytes went out (a share that went away
    // before it answered). It is looked for before it is written again.
    std::optional<PendingAppend> unconfirmedAppend;
    // Keeps each append on record until it is made (the checkpoint); the
    // lines and counters then already stand as after the append.
    BeforeAppend beforeAppend;

    bool hasWaitingLines() const { return !waitingLines.isEmpty(); }
};
