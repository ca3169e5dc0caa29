#pragma once

#include <QString>

// Tells whether this is the only running instance of the program. The lock is
// an advisory lock (flock) on a file that is never removed: the kernel drops it
// when the holding process ends in any way, so a crashed run never blocks the
// next start, and of two starts at the same moment exactly one gets it.
class SingleInstanceLock {
public:
    // $XDG_RUNTIME_DIR/tarvio.lock; where XDG_RUNTIME_DIR is not set, the runtime
    // folder that Qt chooses for this user (/run/user/<uid> or a private folder
    // under /tmp).
    static QString defaultPath();

    explicit SingleInstanceLock(QString path = defaultPath());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Result {
        Acquired,      // this process holds the lock until it ends or this object goes
        HeldByAnother, // another instance runs: end at once
        Unavailable,   // no lock file can be made: start anyway rather than never
    };
    Result tryAcquire();
    bool isHeld() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
