#pragma once

#include "platform/journal_lock.h"

#include <QByteArray>
#include <chrono>

// How long a lock file is waited for.
struct LockWaits {
    // A lock seen unchanged this long belongs to a writer that ended without
    // removing it (a crash, a lost connection): it is taken over. An append
    // holds it for a few milliseconds, a slow share for well under a second.
    std::chrono::milliseconds staleAfter{3000};
    // Then the writer gives up and keeps its line for a later try.
    std::chrono::milliseconds giveUpAfter{5000};
    std::chrono::milliseconds retryEvery{20};
};

// A lock that a file beside the journal stands for: it is made with
// O_CREAT|O_EXCL, which the file's server decides atomically, so that it
// holds across machines sharing a folder over SMB or NFS, through FUSE too.
// It holds a token of its maker, so that only the maker removes it. Where the
// folder takes no new file (no right to create one) but the journal may still
// be written, the lock counts as held: nobody else can make one there either.
JournalLock takeLockFile(const QByteArray& nativeLockPath, const LockWaits& waits = {});
