#pragma once

// Before any window or file: true when this start may run. A second start,
// while another instance runs, ends without a trace. When the lock cannot be
// made or taken at all (a read-only folder, a link in its place), nobody can
// tell whether another instance runs, so the start says why on standard error
// and in a message box (where a display is reachable) and ends as well;
// exitCode is then what the program ends with.
bool mayRun(int& argc, char** argv, int& exitCode);
