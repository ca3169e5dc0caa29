#include "journal/journal_append.h"

namespace {

// A share that lost a line once may lose the next try too; beyond this the
// line is kept for a later save.
constexpr int mostTries = 3;

const QByteArray lineBreak = QByteArrayLiteral("\r\n");

// Nothing when the file could not be read: the bytes may be there or not.
std::optional<bool> holdsAt(FileSystem& files, const QString& path, qint64 offset,
                            const QByteArray& bytes) {
    const std::optional<QByteArray> found = files.readAt(path, offset, bytes.size());
    if (!found)
        return std::nullopt;
    return *found == bytes;
}

std::optional<PendingPlace> placeOf(FileSystem& files, const PendingAppend& pending) {
    const std::optional<bool> inJournal =
        holdsAt(files, pending.journalPath, pending.sizeBefore, pending.bytes);
    if (!inJournal)
        return std::nullopt;
    if (*inJournal)
        return PendingPlace::InJournal;
    if (pending.archivePath.isEmpty())
        return PendingPlace::Missing;
    const std::optional<bool> inArchive =
        holdsAt(files, pending.archivePath, pending.sizeBefore, pending.bytes);
    if (!inArchive)
        return std::nullopt;
    return *inArchive ? PendingPlace::InArchive : PendingPlace::Missing;
}

// The bytes for a journal of that size: a last line without its break would
// glue onto the new one, and both would be unreadable.
std::optional<QByteArray> bytesFor(FileSystem& files, const QString& path, qint64 size,
                                   const QByteArray& line) {
    if (size == 0)
        return line;
    const std::optional<QByteArray> last = files.readAt(path, size - 1, 1);
    if (!last || last->size() != 1)
        return std::nullopt;
    return *last == "\n" ? line : lineBreak + line;
}

// Lines only follow an append by moments: far beyond it nothing is looked for.
constexpr qint64 mostLookedAt = 64 * 1024;

bool landedLater(FileSystem& files, const QString& path, qint64 from, const QByteArray& line) {
    const std::optional<QByteArray> tail = files.readAt(path, from, mostLookedAt);
    return tail && (tail->startsWith(line) || tail->contains(lineBreak + line));
}

enum class Try { Written, Vanished, Busy, Failed };

Try appendOnce(FileSystem& files, const QString& path, const QByteArray& line,
               const BeforeAppend& beforeAppend, const QString& archivePath,
               std::optional<PendingAppend>& unsure) {
    const JournalLock lock = files.lockJournal(path);
    if (!lock.held)
        return lock.busy ? Try::Busy : Try::Failed;
    // An earlier try that may have landed (a share that went away before it
    // answered) is looked for first: writing the line again would double it.
    if (unsure) {
        const std::optional<PendingPlace> place = placeOf(files, *unsure);
        if (!place)
            return Try::Failed;
        const bool landed = *place != PendingPlace::Missing;
        unsure.reset();
        if (landed)
            return Try::Written;
    }
    const std::optional<qint64> size = files.fileSize(path);
    if (!size)
        return Try::Failed;
    const std::optional<QByteArray> bytes = bytesFor(files, path, *size, line);
    if (!bytes)
        return Try::Failed;
    const PendingAppend pending{path, *size, *bytes, archivePath};
    if (beforeAppend)
        beforeAppend(pending);
    const bool appended = files.appendLine(path, *bytes);
    // Also after a failure: a write or a close that failed on a share may
    // still have reached its server.
    const std::optional<bool> inPlace = holdsAt(files, path, *size, *bytes);
    if (!inPlace) {
        unsure = pending;
        return Try::Failed;
    }
    if (*inPlace)
        return Try::Written;
    if (!appended)
        return Try::Failed;
    // A writer that took no lock may have got in first, and the line is
    // further on; or a share let another writer put its line in its place.
    return landedLater(files, path, *size, line) ? Try::Written : Try::Vanished;
}

} // namespace

AppendOutcome appendJournalLine(FileSystem& files, const QString& journalPath,
                                const QByteArray& line, const BeforeAppend& beforeAppend,
                                const QString& archivePath, std::optional<PendingAppend>* unsure) {
    std::optional<PendingAppend> notKept;
    std::optional<PendingAppend>& earlier = unsure ? *unsure : notKept;
    if (earlier && pendingLine(*earlier) != line)
        earlier.reset();
    for (int tries = 0; tries < mostTries; ++tries) {
        switch (appendOnce(files, journalPath, line, beforeAppend, archivePath, earlier)) {
        case Try::Written:
            return AppendOutcome::Written;
        case Try::Busy:
            return AppendOutcome::Busy;
        case Try::Failed:
            return AppendOutcome::Failed;
        case Try::Vanished:
            break;
        }
    }
    return AppendOutcome::Failed;
}

PendingPlace findPendingAppend(FileSystem& files, const PendingAppend& pending) {
    return placeOf(files, pending).value_or(PendingPlace::Missing);
}

QByteArray pendingLine(const PendingAppend& pending) {
    if (pending.bytes.startsWith(lineBreak) && pending.bytes.size() > lineBreak.size())
        return pending.bytes.mid(lineBreak.size());
    return pending.bytes;
}
