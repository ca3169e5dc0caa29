/*
 * Writes the run's ended connections as one block of text and clears them only after the append
 * succeeds.
 */
#include "meter/connection_logging.h"

#include "journal/connection_log.h"

bool logEndedConnections(ConnectionRun& run, LineLog& log) {
    if (run.ended().isEmpty())
        return true;
    QByteArray lines;
    for (const ConnectionRecord& connection : run.ended())
        lines += connectionLine(connection);
    if (!log.append(lines))
        return false;
    run.logged();
    return true;
}
