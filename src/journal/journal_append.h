#pragma once

#include "platform/file_system.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// An append about to be made to a journal. The checkpoint holds it while the
// append is under way, so that a run ending between the append and the
// checkpoint's next write finds the line in its place instead of writing it
// a second time.
struct PendingAppend {
    QString journalPath;
    qint64 sizeBefore = 0; // where the bytes start
    QByteArray bytes;      // as written: a line break first where the journal lacked one
    // The journal is renamed to this straight after (a change of month).
    QString archivePath;

    bool operator==(const PendingAppend&) const = default;
};

enum class AppendOutcome {
    Written,
    // Another writer of a shared journal held its lock for longer than is
    // waited: nothing was written.
    Busy,
    Failed,
};

// Told of every append after the journal's lock is taken and before a byte
// is written. What it keeps must survive the end of the process.
using BeforeAppend = std::function<void(const PendingAppend&)>;

// Appends a whole line to a journal that another machine may be appending to
// as well: under the journal's lock, after a line break where its last line
// lacks one, synced, and checked to be in the file at its end. A line that a
// second writer made vanish (a share that ignored the lock) is appended
// again, each try recorded first, so that it is never in the file twice.
// unsure: an earlier try of the same line that may have landed, looked for
// before anything is written; set when this one fails that way (the share
// went away before it answered), reset when the outcome is known.
AppendOutcome appendJournalLine(FileSystem& files, const QString& journalPath,
                                const QByteArray& line, const BeforeAppend& beforeAppend,
                                const QString& archivePath = QString(),
                                std::optional<PendingAppend>* unsure = nullptr);

// Where a run that ended during an append left its bytes.
enum class PendingPlace {
    Missing,   // not written (or not whole): to be written
    InJournal, // in place
    InArchive, // in place, and the journal was renamed to its archive since
};
// A journal that cannot be read counts as one without the bytes.
PendingPlace findPendingAppend(FileSystem& files, const PendingAppend& pending);

// The line of a pending append without the line break put ahead of it.
QByteArray pendingLine(const PendingAppend& pending);
