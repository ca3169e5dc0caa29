#pragma once

// A dialler of its own that holds the line: a child process with the port's
// terminal side open. posix_spawn returns once the child has run exec, so the
// port is open by then. Header only, so that every test folder can share it.

#include <QFile>
#include <QString>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class LineHolder {
public:
    explicit LineHolder(const QString& port) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray path = QFile::encodeName(port);
        posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDWR | O_NOCTTY, 0);
        char sleepName[] = "sleep";
        char seconds[] = "120";
        char* argv[] = {sleepName, seconds, nullptr};
        if (posix_spawnp(&pid_, "sleep", &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~LineHolder() { hangUp(); }
    LineHolder(const LineHolder&) = delete;
    LineHolder& operator=(const LineHolder&) = delete;

    bool holding() const { return pid_ > 0; }
    void hangUp() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};
