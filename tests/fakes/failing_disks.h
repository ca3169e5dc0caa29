#pragma once

// Two ways to make writes fail for real, as a full disk does.

#include <QString>
#include <QTemporaryDir>
#include <sys/resource.h>

// A tmpfs of a few pages on a temporary folder. Mounting needs the superuser:
// where it cannot be mounted, skipReason() says why and the test skips.
class SmallTmpfs {
public:
    SmallTmpfs();
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    const QString& skipReason() const { return skipReason_; }
    QString path() const { return folder_.path(); }
    // Writes a filler file until the file system has no byte left.
    void fill() const;
    // Mounts it again, read-only.
    bool makeReadOnly() const;

private:
    QTemporaryDir folder_;
    QString skipReason_;
    bool mounted_ = false;
};

// While it lives, no file of this process can grow beyond the given size: a
// write past it fails (EFBIG) or is cut short, as on a disk that fills up.
class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes);
    ~WriteLimit();
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};
