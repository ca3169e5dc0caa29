/*
 * Moves the connections held in a checkpoint to the connection log. The log's tail is compared
 * first, the missing lines are appended next, and the checkpoint is changed last. A crash between
 * the last two steps therefore leaves a connection in both places, where the next start can
 * recognise it, and not in neither.
 */
#include "journal/connection_recovery.h"

#include "journal/connection_log.h"
#include "journal/period_checkpoint.h"

namespace {

QList<ConnectionRecord> recordsOf(const QList<QByteArray>& lines) {
    QList<ConnectionRecord> records;
    for (const QByteArray& line : lines)
        if (const std::optional<ConnectionRecord> record = parseConnectionLine(line))
            records.append(*record);
    return records;
}

} // namespace

QList<ConnectionRecord> recoverConnections(StateFile& checkpoint, LineLog& log) {
    const std::optional<QByteArray> text = checkpoint.read();
    if (!text)
        return {};
    const std::optional<PeriodCheckpoint> found = parseCheckpoint(*text);
    if (!found || !found->holdsConnections())
        return {};

    QList<QByteArray> lines = found->connectionLines;
    if (found->openConnection)
        lines.append(connectionLine(*found->openConnection));
    lines = linesNotInTail(lines, log.tail(recoveryTailBytes));
    // The lines are joined with nothing between them, so each has to bring its own LF, as
    // connectionLine's do.
    const bool logged = lines.isEmpty() || log.append(lines.join());

    // Without costs and with the append refused, the checkpoint stays untouched, so the returned
    // connections are still on disk.
    PeriodCheckpoint rest = *found;
    rest.openConnection.reset();
    rest.connectionLines.clear();
    // The new run keeps what the log refused, and its checkpoint holds it
    // from its first write on.
    if (rest.holdsCosts())
        checkpoint.replace(checkpointText(rest));
    else if (logged)
        checkpoint.remove();
    return logged ? QList<ConnectionRecord>{} : recordsOf(lines);
}
