#pragma once

#include <QString>

// Tells whether this is the only running instance of the program. The lock is
// an advisory lock (flock) on a file that is never removed: the kernel drops it
// when the holding process ends in any way, so a crashed run never blocks the
// next start, and of two starts at the same moment exactly one gets it.
class SingleInstanceLock {
public:
    // tarvio.lock beside info.ini, in $XDG_CONFIG_HOME/tarvio/ (or
    // ~/.config/tarvio/): the one folder that every start of the same user
    // finds, whatever its session or runtime folder.
    static QString defaultPath();

    explicit SingleInstanceLock(QString path = defaultPath());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Result {
        Acquired,      // this process holds the lock until it ends or this object goes
        HeldByAnother, // another instance runs: end at once
        Unavailable,   // the lock cannot be made or taken: nobody can tell, so end
    };
    // Makes the folder where it is missing. A link in the lock's place is
    // never followed.
    Result tryAcquire();
    bool isHeld() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Why the lock is unavailable, after tryAcquire said so.
    const QString& failure() const { return failure_; }

private:
    Result unavailable(const char* step);
    Result folderUnavailable();

    QString path_;
    QString failure_;
    int fd_ = -1;
};
