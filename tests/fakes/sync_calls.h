#pragma once

// The fsync and fdatasync calls of the test program, seen from outside: the
// program defines both itself, so every call (the code under test's and Qt's)
// comes here first and then goes on to the kernel. A test reads what was synced
// when, or makes the next sync fail as a failing disk does.

#include <QByteArray>
#include <QList>

struct SyncCall {
    bool ofDirectory = false;
    // The synced file's contents at the moment of the call; for a directory,
    // the contents of watchedFile at that moment.
    QByteArray contents;
};

namespace sync_calls {

// Starts recording afresh; while watchedFile is set, a directory sync records
// that file's contents.
void record(const QByteArray& watchedFile = {});
QList<SyncCall> recorded();
// The next sync fails with EIO without reaching the kernel.
void failNext();

} // namespace sync_calls
