#include "platform/posix/rename_refusing.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

bool renameRefusing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse in one call: a hard link fails on an
    // existing name just as well.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}
