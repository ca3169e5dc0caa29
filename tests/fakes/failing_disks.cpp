/*
 * Produces real write failures, either from a tiny mounted file system that can be filled or made
 * read-only, or from a size limit on the whole process. Both undo their change in the destructor.
 */
#include "fakes/failing_disks.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallTmpfs::SmallTmpfs() {
    if (::geteuid() != 0) {
        skipReason_ = QStringLiteral("mounting a small tmpfs needs the superuser");
        return;
    }
    const QByteArray target = QFile::encodeName(folder_.path());
    if (::mount("tarvio-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0) {
        skipReason_ =
            QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    // Runs before folder_ removes its directory, which must no longer be a mount point by then.
    // MNT_DETACH works even while files on it are open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::fill() const {
    const QByteArray name = QFile::encodeName(folder_.path() + QStringLiteral("/filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray page(4096, 'f');
    // Halving the chunk from 4096 down to 1 uses up the space that a larger write no longer fits
    // into.
    for (qsizetype chunk = page.size(); chunk > 0; chunk /= 2) {
        while (::write(fd, page.constData(), size_t(chunk)) == chunk) {
        }
    }
    ::close(fd);
}

bool SmallTmpfs::makeReadOnly() const {
    // A remount replaces the flags, so those of the first mount are repeated.
    return mounted_ && ::mount(nullptr, QFile::encodeName(folder_.path()).constData(), nullptr,
                               MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

WriteLimit::WriteLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal would end the process; the failing write is what is wanted.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is kept, as an unprivileged process could not raise it again afterwards.
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

WriteLimit::~WriteLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Restored after the limit, so no write can meet the small limit with the old signal action.
    std::signal(SIGXFSZ, savedHandler_);
}
