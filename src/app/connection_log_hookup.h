#pragma once

#include "journal/connection_record.h"
#include "platform/line_log.h"

#include <QList>

class ProgramWindows;

// For the whole run: an ended connection goes to the log after the tick or
// the save that ended it, and the connection open when metering pauses or
// the program ends is ended there. Connected before the checkpoint's own
// handlers, so that the checkpoint written after a tick holds only what the
// log has not taken. unlogged: what a recovery at start could not write.
void keepConnectionLog(ProgramWindows& windows, LineLog& log,
                       const QList<ConnectionRecord>& unlogged);
