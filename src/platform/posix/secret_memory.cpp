/*
 * Clears the process's dumpable flag and reports whether the kernel accepted it.
 */
#include "platform/secret_memory.h"

#include <sys/prctl.h>

bool keepMemoryOutOfCoreDumps() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
