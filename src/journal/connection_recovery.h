#pragma once

#include "journal/connection_record.h"
#include "platform/line_log.h"
#include "platform/state_file.h"

#include <QList>

// At start, before the period of the checkpoint is recovered: a connection
// that a crash cut is closed at its last counted tick and goes to the log with
// any ended ones still waiting, each once (a line the log ends with already is
// not written again). The checkpoint is then replaced without them, or removed
// where nothing else is in it. Returns what the log refused, for the new run
// to write; a damaged checkpoint is left to the period's recovery.
QList<ConnectionRecord> recoverConnections(StateFile& checkpoint, LineLog& log);

// How far back a start looks for lines it wrote before a crash.
inline constexpr qsizetype recoveryTailBytes = 64 * 1024;
