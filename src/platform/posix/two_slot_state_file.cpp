#include "platform/posix/two_slot_state_file.h"

#include "platform/file_primitives.h"
#include "platform/posix/slot_records.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At most limit bytes; nothing where a read fails.
std::optional<QByteArray> readUpTo(int fd, qint64 limit) {
    QByteArray bytes;
    char buffer[16384];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

bool writeAllAt(int fd, const QByteArray& bytes, off_t offset) {
    const char* next = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, next, left, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= size_t(written);
        offset += written;
    }
    return true;
}

} // namespace

TwoSlotStateFile::TwoSlotStateFile(QString nativePath)
    : plain_(std::move(nativePath)), nativePath_(QFile::encodeName(plain_.path())) {}

TwoSlotStateFile::~TwoSlotStateFile() {
    close();
}

void TwoSlotStateFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::optional<QByteArray> TwoSlotStateFile::read() {
    const int fd = openRegularFile(path(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional(QByteArray());
    const std::optional<QByteArray> bytes = readUpTo(fd, PosixStateFile::maxSize + 1);
    ::close(fd);
    if (!bytes || bytes->size() > PosixStateFile::maxSize)
        return QByteArray();
    if (!slot_records::namesSlots(*bytes))
        return bytes;
    const std::optional<slot_records::Newest> newest = slot_records::newestInFile(*bytes);
    return newest ? newest->record.contents : QByteArray();
}

bool TwoSlotStateFile::replace(const QByteArray& contents) {
    if (contents.size() > slot_records::contentsRoom(slotSize)) {
        close();
        return plain_.replace(contents);
    }
    if (fd_ >= 0 && !stillOurs())
        close();
    if (fd_ >= 0 || adoptExisting())
        return writeInPlace(contents);
    return makeAnew(contents);
}

bool TwoSlotStateFile::remove() {
    close();
    return plain_.remove();
}

QString TwoSlotStateFile::setAside() {
    close();
    return plain_.setAside();
}

// The slot that does not hold the newest record gets the new one: until its
// data sync has returned, the other still holds the contents before.
bool TwoSlotStateFile::writeInPlace(const QByteArray& contents) {
    const int slot = 1 - newestSlot_;
    const QByteArray record = slot_records::record(contents, sequence_ + 1);
    if (!writeAllAt(fd_, record, off_t(slot_records::slotOffset(slot, slotSize))))
        return false;
    // The file's size and blocks were fixed when it was made: only data to sync.
    if (::fdatasync(fd_) != 0)
        return false;
    ++sequence_;
    newestSlot_ = slot;
    return true;
}

// The first write of a run, or the first after the file went: the whole file
// is made beside it and renamed into place, so a crash leaves the file before.
bool TwoSlotStateFile::makeAnew(const QByteArray& contents) {
    const std::uint64_t sequence = sequence_ + 1;
    if (!plain_.replace(slot_records::newFile(contents, sequence, slotSize)))
        return false;
    sequence_ = sequence;
    newestSlot_ = 0;
    // Where it cannot be opened again, the next write makes it anew.
    keepOpen(openRegularFile(path(), O_RDWR));
    return true;
}

// A slotted file that an earlier run left is written on, from its newest record.
bool TwoSlotStateFile::adoptExisting() {
    const int fd = openRegularFile(path(), O_RDWR);
    if (fd < 0)
        return false;
    const std::optional<QByteArray> bytes = readUpTo(fd, slot_records::fileSize(slotSize) + 1);
    if (!bytes || !slot_records::isSlotFile(*bytes, slotSize)) {
        ::close(fd);
        return false;
    }
    const std::optional<slot_records::Newest> newest = slot_records::newest(*bytes, slotSize);
    sequence_ = newest ? newest->record.sequence : 0;
    newestSlot_ = newest ? newest->slot : 1;
    keepOpen(fd);
    return fd_ >= 0;
}

void TwoSlotStateFile::keepOpen(int fd) {
    struct stat open {};
    if (fd >= 0 && ::fstat(fd, &open) != 0) {
        ::close(fd);
        fd = -1;
    }
    fd_ = fd;
    fileSystem_ = open.st_dev;
    node_ = open.st_ino;
}

// The file open here is still the one at the path: it was not removed or
// replaced by anyone else meanwhile, nor cut short or made longer. What is at
// the path tells it all: where that is our file, it is linked and its size
// is our file's.
bool TwoSlotStateFile::stillOurs() const {
    struct stat atPath {};
    if (::stat(nativePath_.constData(), &atPath) != 0)
        return false;
    return atPath.st_dev == fileSystem_ && atPath.st_ino == node_ &&
           atPath.st_size == slot_records::fileSize(slotSize);
}
