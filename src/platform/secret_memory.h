#pragma once

// From the first call to the end of the run, no core dump of this process is
// written and other processes of the user cannot read its memory. Called before
// a password can be typed: a password is wiped after use, but the buffers a
// text grew through while it was typed, and those of the libraries it passed
// through, are freed without being overwritten, so the process stays closed.
// False where the system refused.
bool keepMemoryOutOfCoreDumps();
