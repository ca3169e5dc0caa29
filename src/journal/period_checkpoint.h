#pragma once

#include "journal/connection_record.h"
#include "journal/journal_append.h"
#include "journal/period_counters.h"
#include "platform/formats.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The open cost period as it stood at the latest counted tick, kept on disk
// so that a run that ends without closing it (a crash, a kill, a lost
// display) loses at most the tick under way. It holds what closing the main
// window and keeping the costs would have written at that tick.
struct PeriodCheckpoint {
    QDateTime tickTime; // the latest counted tick: the end time of the line
    QString lastRun;    // LastRun as closing writes it at that tick
    QString journalDate;
    int journalMonth = 0;
    int journalDay = 0;
    PeriodCounters counters;
    JournalRecordTexts texts; // as shown at that tick
    // Lines of earlier periods that the journal refused, oldest first; they
    // go out before the period's own line.
    QList<QByteArray> waitingLines;
    // The connection being counted, up to its latest counted tick, and the
    // lines of ended ones that the connection log has not taken yet.
    std::optional<ConnectionRecord> openConnection;
    QList<QByteArray> connectionLines;

    // An append under way when the checkpoint was written. The counters and
    // waiting lines are those after it: its line is no longer among them.
    std::optional<PendingAppend> pendingAppend;

    // Something that closing would write: costs of the period or waiting
    // lines, or an append that may not have been made.
    bool holdsCosts() const {
        return counters.costsWaiting() || !waitingLines.isEmpty() || pendingAppend.has_value();
    }
    // Something that the connection log has still to get.
    bool holdsConnections() const { return openConnection || !connectionLines.isEmpty(); }
    bool operator==(const PeriodCheckpoint&) const = default;
};

// The first line of every checkpoint; a later format gets another number.
inline const QByteArray checkpointFormatLine = QByteArrayLiteral("tarvio-period-checkpoint 1");

// A small text file: the format line, one "key value" line per field with
// the value percent-encoded (the keys of a pending append only while there is
// one, so that a checkpoint without one reads as before), and a SHA-256 of all of it as the last
// line.
QByteArray checkpointText(const PeriodCheckpoint& checkpoint);
// Nothing when the text is not a whole, unchanged checkpoint of this format.
std::optional<PeriodCheckpoint> parseCheckpoint(const QByteArray& text);

// The line of the checkpoint's own period, as closing the main window and
// keeping the costs would have written it at the checkpoint's tick.
QByteArray checkpointPeriodLine(const PeriodCheckpoint& checkpoint, const Formats& formats);
