/*
 * Takes the program's fsync and fdatasync calls, notes what the file held at that moment, and then
 * fails the call or passes it to the kernel. Both go through seen() and share one recorder, which
 * a test sets up before it runs the code under test.
 */
#include "fakes/sync_calls.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Recorder {
    bool on = false;
    QByteArray watchedFile;
    QList<SyncCall> calls;
    bool failNext = false;
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

QByteArray contentsOf(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int seen(int fd, long call) {
    Recorder& r = recorder();
    struct stat status {};
    if (r.on && ::fstat(fd, &status) == 0) {
        // Opened anew through /proc, as the descriptor may be open for writing only.
        const bool directory = S_ISDIR(status.st_mode);
        r.calls.append(SyncCall{
            directory,
            contentsOf(directory ? r.watchedFile : "/proc/self/fd/" + QByteArray::number(fd))});
    }
    // Checked after the recording, so a sync that is made to fail is still in the list.
    if (r.failNext) {
        r.failNext = false;
        errno = EIO;
        return -1;
    }
    // A raw system call, as calling fsync() here would lead back into this function.
    return int(::syscall(call, fd));
}

} // namespace

void sync_calls::record(const QByteArray& watchedFile) {
    // Drops a pending failNext() too, so ask for the failure after this call.
    recorder() = Recorder{true, watchedFile, {}, false};
}

QList<SyncCall> sync_calls::recorded() {
    return recorder().calls;
}

void sync_calls::failNext() {
    recorder().failNext = true;
}

extern "C" int fsync(int fd) {
    return seen(fd, SYS_fsync);
}

extern "C" int fdatasync(int fd) {
    return seen(fd, SYS_fdatasync);
}
