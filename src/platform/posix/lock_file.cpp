/*
 * Turns the exclusive creation of a file into a lock for one writer at a time. takeLockFile tries
 * in a loop to make the file; while another's is there, it watches the contents, removes a file
 * that stays the same too long, and gives up after a limit. The contents are the maker's token,
 * which the returned object compares before it removes the file on destruction.
 */
#include "platform/posix/lock_file.h"

#include "platform/file_primitives.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray makerToken() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray(host) + ' ' + QByteArray::number(::getpid()) + ' ' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '\n';
}

// What a lock file holds, as far as one read tells; nothing when it is gone.
std::optional<QByteArray> lockContents(const QByteArray& path) {
    const int fd = openRegularFile(QFile::decodeName(path), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // A failed read gives empty contents rather than none, so a file that is there is not taken
    // for gone.
    return got < 0 ? QByteArray() : QByteArray(buffer, int(got));
}

class HeldLockFile : public HeldJournalLock {
public:
    HeldLockFile(QByteArray path, QByteArray token)
        : path_(std::move(path)), token_(std::move(token)) {}
    ~HeldLockFile() override {
        // One taken over while this writer was stalled is the new holder's.
        if (lockContents(path_) == token_)
            ::unlink(path_.constData());
    }

private:
    QByteArray path_;
    QByteArray token_;
};

class NoLockPossible : public HeldJournalLock {};

enum class Attempt { Made, Taken, NotPossible, Failed };

Attempt tryToMake(const QByteArray& path, const QByteArray& token) {
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return Attempt::Taken;
        return errno == EACCES || errno == EPERM ? Attempt::NotPossible : Attempt::Failed;
    }
    const bool written = writeAll(fd, token);
    // Checked too, since a network file system may report a failed write only on closing.
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return Attempt::Made;
    ::unlink(path.constData());
    return Attempt::Failed;
}

} // namespace

JournalLock takeLockFile(const QByteArray& nativeLockPath, const LockWaits& waits) {
    const QByteArray token = makerToken();
    const Clock::time_point start = Clock::now();
    std::optional<QByteArray> seen;
    // With the default waits, a file seen at 0 ms and unchanged is removed at about 3000 ms. If
    // its contents change at 2500 ms, that count starts anew, but the 5000 ms limit runs from the
    // start and ends the wait first.
    Clock::time_point seenSince = start;
    for (;;) {
        switch (tryToMake(nativeLockPath, token)) {
        case Attempt::Made:
            return {std::make_unique<HeldLockFile>(nativeLockPath, token), false};
        case Attempt::NotPossible:
            return {std::make_unique<NoLockPossible>(), false};
        case Attempt::Failed:
            return {};
        case Attempt::Taken:
            break;
        }
        const Clock::time_point now = Clock::now();
        // Judged by what this writer saw, never by the file's time: the
        // clocks of the machines sharing it need not agree.
        const std::optional<QByteArray> holder = lockContents(nativeLockPath);
        if (holder != seen) {
            seen = holder;
            seenSince = now;
        } else if (holder && now - seenSince >= waits.staleAfter) {
            if (lockContents(nativeLockPath) == holder)
                ::unlink(nativeLockPath.constData());
            // Forgotten, so that the next holder gets the full wait; the retry comes without a
            // sleep, and exclusive creation picks one among the waiting writers.
            seen.reset();
            continue;
        }
        if (now - start >= waits.giveUpAfter)
            return {nullptr, true};
        std::this_thread::sleep_for(waits.retryEvery);
    }
}
