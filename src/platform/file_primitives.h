#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <sys/types.h>

// The small steps on native files that the program's own writers share.

// Writes every byte, going on after short writes and interruptions. False
// with errno set when the file takes no more (a full disk gives ENOSPC).
bool writeAll(int fd, const QByteArray& bytes);

// Opens without waiting, so that a FIFO or a device in a file's place cannot
// hold up the program; anything but a regular file, or a link to one, is
// refused (errno EINVAL). A file made by the open gets the mode given.
// The descriptor, or -1 with errno set (ENOENT where there is no file).
int openRegularFile(const QString& nativePath, int flags, mode_t mode = 0600);

// Opens the file for reading as openRegularFile opens it, so that the file
// owns the descriptor. False with errno set where it cannot.
bool openRegularForReading(const QString& nativePath, QFile& file);

// The whole of a regular file (or a link to one) of at most maxSize bytes,
// opened as openRegularFile opens it. Nothing, with errno set, where there is
// no file (ENOENT), it is no regular file (EINVAL), it is larger (EFBIG) or it
// cannot be read.
std::optional<QByteArray> readRegularFile(const QString& nativePath, qint64 maxSize);

// Syncs a folder, so that a rename or a removal in it survives a power cut. A
// file system that cannot sync folders (some network and FUSE ones) says so
// with EINVAL or ENOTSUP; that counts as done. Sets error on failure.
bool syncFolder(const QByteArray& nativeFolder, int* error = nullptr);
