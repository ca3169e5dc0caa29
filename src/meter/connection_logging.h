#pragma once

#include "meter/connection_run.h"
#include "platform/line_log.h"

// Appends the ended connections to the log in one write and forgets them
// once they are on the disk; a log that refuses them keeps them waiting for
// the next try. True when none is left waiting.
bool logEndedConnections(ConnectionRun& run, LineLog& log);
