// CPU of one serial-port check while another program holds the port, and while
// nobody does, with some more processes running beside it: the check may have
// to look at every process's descriptors.
// Arguments: the number of extra idle processes (0 and 300).

#include "platform/posix/posix_serial_port_probe.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A pseudo-terminal for the modem's port, idle processes beside it, and
// optionally one more process that keeps the port open. The holder starts
// last, so it has the highest process id and a scan in /proc order meets it
// after all the others.
class PortScene {
public:
    PortScene(int idleProcesses, bool held) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        port_ = QString::fromLocal8Bit(ptsname(master_));
        for (int i = 0; i < idleProcesses; ++i)
            children_.push_back(startChild(QByteArray()));
        if (held)
            children_.push_back(startChild(QFile::encodeName(port_)));
    }
    ~PortScene() {
        for (const pid_t child : children_)
            kill(child, SIGKILL);
        for (const pid_t child : children_)
            waitpid(child, nullptr, 0);
        close(master_);
    }
    PortScene(const PortScene&) = delete;
    PortScene& operator=(const PortScene&) = delete;

    const QString& port() const { return port_; }

private:
    // A child that opens the device (when given), says so, and waits to be killed.
    static pid_t startChild(const QByteArray& device) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            if (!device.isEmpty())
                (void)!open(device.constData(), O_RDWR | O_NOCTTY);
            (void)!write(ready[1], "y", 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char state = 0;
        (void)!read(ready[0], &state, 1);
        close(ready[0]);
        return child;
    }

    int master_ = -1;
    QString port_;
    std::vector<pid_t> children_;
};

void runChecks(benchmark::State& run, bool held) {
    const PortScene scene(static_cast<int>(run.range(0)), held);
    QTemporaryDir lockFolder;
    // One probe for the whole run, as the program keeps one for every tick.
    PosixSerialPortProbe probe({lockFolder.path()});
    for (auto _ : run) {
        const bool free = probe.canOpen(scene.port());
        if (free == held)
            run.SkipWithError("the port check gave the wrong answer");
        benchmark::DoNotOptimize(free);
    }
}

void BM_PortCheckHeld(benchmark::State& run) {
    runChecks(run, true);
}
void BM_PortCheckFree(benchmark::State& run) {
    runChecks(run, false);
}
BENCHMARK(BM_PortCheckHeld)
    ->ArgName("extra_processes")
    ->Arg(0)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortCheckFree)
    ->ArgName("extra_processes")
    ->Arg(0)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace
