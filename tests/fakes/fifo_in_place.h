#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO where the program expects a file, and a way to run what must not
// wait for it: a reader stuck in open() is let go after a while, so that a
// test fails instead of hanging.
class FifoInPlace {
public:
    explicit FifoInPlace(QString path) : path_(std::move(path)) {
        made_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    }

    bool isMade() const { return made_; }
    const QString& path() const { return path_; }

    // What `read` gives, or nothing where it waited for the FIFO.
    template <typename Read>
    auto withoutWaiting(Read read) const -> std::optional<decltype(read())> {
        auto running = std::async(std::launch::async, std::move(read));
        if (running.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
            return running.get();
        // A writer end opened and closed again lets a blocked open() return.
        ::close(::open(QFile::encodeName(path_).constData(), O_RDWR | O_NONBLOCK));
        running.wait();
        return std::nullopt;
    }

private:
    QString path_;
    bool made_ = false;
};
