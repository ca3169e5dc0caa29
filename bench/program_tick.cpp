// The whole program while it meters, measured from outside: the real binary
// on a throw-away Xvfb (no window manager, or openbox) with the client's
// windows among many others, the line held on a pseudo-terminal by another
// process, either with an advisory lock on the port (as diallers do) or only
// open. The time column is the CPU per tick as the kernel accounts it to the
// program (/proc/PID/task/*/schedstat, every thread), from one counted tick
// to a later one; the counters add the start-up (exec to the main window
// mapped) and the resident memory at the end.
//
// Programs to compare, run one after the other for each case and round, are
// named in TARVIO_BENCH_PROGRAMS as name=path pairs separated by commas (by
// default the program built here). TARVIO_BENCH_ROUNDS (2) and
// TARVIO_BENCH_TICKS (6) set how many rounds and ticks a case gets.
// `xprop -root`, one small X client's whole life, stands beside them as a
// floor.
//
// ProgramTickSideBySide runs the same programs at once instead, each on an X
// server, a line and a home of its own, beside bench_ticking_window, a plain
// Qt window that only sets the three figures and syncs one write a tick: on a
// machine whose load moves, these ratios are the ones to quote.

#include "platform/x11/xvfb_server.h"
#include "resident_memory.h"
#include "x11_bench_desktop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

enum class Holding { Lock, Open };

// Another process holding the line: a child with the pseudo-terminal's
// other side open, locked or not. The lock belongs to the open file, which
// the child keeps.
class LineHeldBy {
public:
    explicit LineHeldBy(Holding holding) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        port_ = ptsname(master_);
        const int fd = ::open(port_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 || (holding == Holding::Lock && flock(fd, LOCK_EX) != 0))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, 0);
        char sleepName[] = "sleep";
        char seconds[] = "100000";
        char* argv[] = {sleepName, seconds, nullptr};
        if (posix_spawnp(&holder_, "sleep", &actions, nullptr, argv, environ) != 0)
            holder_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fd);
    }
    ~LineHeldBy() {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            waitpid(holder_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    LineHeldBy(const LineHeldBy&) = delete;
    LineHeldBy& operator=(const LineHeldBy&) = delete;

    bool held() const { return holder_ > 0; }
    const std::string& port() const { return port_; }

private:
    int master_ = -1;
    pid_t holder_ = 0;
    std::string port_;
};

// Nanoseconds on a CPU, all threads of the process together.
std::optional<uint64_t> cpuNanoseconds(pid_t pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return std::nullopt;
    uint64_t total = 0;
    for (const QString& thread : threads) {
        QFile schedstat(tasks + u'/' + thread + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toULongLong();
    }
    return total;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FreeReply {
    void operator()(void* reply) const { free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The newest top-level window with this title: the last root child without a
// window manager, the last managed window with one.
std::optional<xcb_window_t> newestWindowTitled(X11TestClient& client, WindowManager manager,
                                               const QByteArray& title) {
    std::vector<xcb_window_t> windows;
    if (manager == WindowManager::Openbox) {
        windows = xvfb_detail::rootWindowList(client.xcb(), client.root(), "_NET_CLIENT_LIST");
    } else {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
            client.xcb(), xcb_query_tree(client.xcb(), client.root()), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    for (size_t i = windows.size(), looked = 0; i-- > 0 && looked < 8; ++looked) {
        const Reply<xcb_get_property_reply_t> name(
            xcb_get_property_reply(client.xcb(),
                                   xcb_get_property(client.xcb(), 0, windows[i], XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr));
        if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                               xcb_get_property_value_length(name.get())) == title)
            return windows[i];
    }
    return std::nullopt;
}

// Types as a user at the keyboard would, through XTEST.
class Keyboard {
public:
    explicit Keyboard(X11TestClient& client)
        : client_(client), symbols_(xcb_key_symbols_alloc(client.xcb())) {}
    ~Keyboard() { xcb_key_symbols_free(symbols_); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void focus(xcb_window_t window) {
        xcb_set_input_focus(client_.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        client_.sync();
    }
    // Alt with a letter, as for an access key.
    void pressAlt(xcb_keysym_t letter) {
        constexpr xcb_keysym_t altLeft = 0xffe9;
        key(altLeft, true);
        key(letter, true);
        key(letter, false);
        key(altLeft, false);
    }

private:
    void key(xcb_keysym_t symbol, bool down) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, symbol);
        if (!codes)
            return;
        xcb_test_fake_input(client_.xcb(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0],
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(codes);
        client_.sync();
        std::this_thread::sleep_for(20ms); // press and release seen apart
    }

    X11TestClient& client_;
    xcb_key_symbols_t* symbols_;
};

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds interval = 20ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(interval);
    }
    return false;
}

struct Program {
    std::string name;
    std::string path;
};

struct Case {
    WindowManager windowManager;
    size_t windows;
    size_t clientEvery; // 0: two client windows
    Holding holding;
};

class RunningProgram {
public:
    RunningProgram(const Program& program, BenchDesktop& desktop, const std::string& port) {
        const QString home = folder_.path();
        QDir(home).mkpath(QStringLiteral("config/tarvio"));
        QFile settings(home + QStringLiteral("/config/tarvio/info.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return;
        settings.write("[Tarvio]\r\nComPort=" + QByteArray::fromStdString(port) + "\r\n");
        settings.close();
        const std::string h = home.toStdString();
        checkpoint_ = home + QStringLiteral("/state/tarvio/period.checkpoint");
        const std::vector<std::string> environment{
            "DISPLAY=" + desktop.display().toStdString(),
            "HOME=" + h,
            "XDG_CONFIG_HOME=" + h + "/config",
            "XDG_DATA_HOME=" + h + "/data",
            "XDG_CACHE_HOME=" + h + "/cache",
            "XDG_STATE_HOME=" + h + "/state",
            "XDG_RUNTIME_DIR=" + h,
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
            "QT_QPA_PLATFORM=xcb",
        };
        const auto begin = std::chrono::steady_clock::now();
        pid_ = xvfb_detail::spawn({program.path}, environment);
        if (pid_ <= 0)
            return;
        waitFor(
            [&] {
                return (window_ =
                            newestWindowTitled(desktop.client(), desktop.windowManager(), "Tarvio"))
                    .has_value();
            },
            60s, 2ms); // the start-up is timed by it
        startup_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    ~RunningProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    std::optional<xcb_window_t> window() const { return window_; }
    double startupSeconds() const { return startup_; }

    // "&Start", until the first counted tick writes the checkpoint.
    bool startMetering(Keyboard& keyboard) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            keyboard.focus(*window_);
            std::this_thread::sleep_for(200ms);
            keyboard.pressAlt('s');
            if (waitFor([&] { return QFile::exists(checkpoint_); }, 12s))
                return true;
        }
        return false;
    }
    // Returns once the next tick has changed the checkpoint. A data sync on
    // a disk that others keep busy may hold a tick up for seconds.
    bool nextTick() {
        const QByteArray before = contentsOf(checkpoint_);
        return waitFor([&] { return contentsOf(checkpoint_) != before; }, 30s);
    }

private:
    QTemporaryDir folder_;
    QString checkpoint_;
    pid_t pid_ = 0;
    std::optional<xcb_window_t> window_;
    double startup_ = 0;
};

int environmentNumber(const char* name, int fallback) {
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number > 0 ? number : fallback;
}

void ProgramTick(benchmark::State& run, const Program& program, const Case& tested) {
    BenchDesktop& desktop = BenchDesktop::of(tested.windowManager);
    if (!desktop.problem().empty()) {
        run.SkipWithError(desktop.problem().c_str());
        return;
    }
    desktop.holdWindows(tested.windows, tested.clientEvery);
    desktop.unmarkClientWindows();
    const LineHeldBy line(tested.holding);
    Keyboard keyboard(desktop.client());
    if (!line.held()) {
        run.SkipWithError("no pseudo-terminal");
        return;
    }
    const int ticks = environmentNumber("TARVIO_BENCH_TICKS", 6);
    for (auto _ : run) {
        RunningProgram running(program, desktop, line.port());
        if (!running.window()) {
            run.SkipWithError("the main window did not show");
            return;
        }
        if (!running.startMetering(keyboard) || !running.nextTick()) {
            run.SkipWithError("no tick was counted");
            return;
        }
        const std::optional<uint64_t> before = cpuNanoseconds(running.pid());
        int counted = 0;
        while (counted < ticks && running.nextTick())
            ++counted;
        const std::optional<uint64_t> after = cpuNanoseconds(running.pid());
        if (!before || !after || counted < ticks) {
            run.SkipWithError("the program stopped ticking");
            return;
        }
        run.SetIterationTime(double(*after - *before) / 1e9 / counted);
        run.counters["startup_ms"] = running.startupSeconds() * 1000;
        run.counters["rss_MB"] = residentMegabytes(running.pid());
    }
    run.SetLabel(program.name);
}

// Every program at once, each with a desktop, a line and a home of its own,
// so that the machine's load, which moves by half from minute to minute on a
// shared machine, falls on all of them alike. Each program's CPU is read just
// after one of its ticks and again just after a tick some minutes later; the
// ticks between are told by the time, five seconds each. The time column is
// the first program's figure; the others are counters, as are their ratios to
// the first.
struct SideBySideProgram {
    std::unique_ptr<BenchDesktop> desktop;
    std::unique_ptr<LineHeldBy> line;
    std::unique_ptr<RunningProgram> running;
    std::optional<uint64_t> cpuBefore;
    std::chrono::steady_clock::time_point timeBefore;
};

void ProgramTickSideBySide(benchmark::State& run, const std::vector<Program>& programs,
                           const Case& tested) {
    std::vector<SideBySideProgram> side(programs.size());
    for (size_t i = 0; i < programs.size(); ++i) {
        side[i].desktop = BenchDesktop::own(tested.windowManager);
        if (!side[i].desktop->problem().empty()) {
            run.SkipWithError(side[i].desktop->problem().c_str());
            return;
        }
        side[i].desktop->holdWindows(tested.windows, tested.clientEvery);
        side[i].line = std::make_unique<LineHeldBy>(tested.holding);
        if (!side[i].line->held()) {
            run.SkipWithError("no pseudo-terminal");
            return;
        }
    }
    const int ticks = environmentNumber("TARVIO_BENCH_TICKS", 6);
    for (auto _ : run) {
        for (size_t i = 0; i < programs.size(); ++i) {
            side[i].running = std::make_unique<RunningProgram>(programs[i], *side[i].desktop,
                                                               side[i].line->port());
            Keyboard keyboard(side[i].desktop->client());
            if (!side[i].running->window() || !side[i].running->startMetering(keyboard)) {
                run.SkipWithError(("no tick was counted by " + programs[i].name).c_str());
                return;
            }
        }
        for (SideBySideProgram& program : side) {
            if (!program.running->nextTick()) {
                run.SkipWithError("a program stopped ticking");
                return;
            }
            program.cpuBefore = cpuNanoseconds(program.running->pid());
            program.timeBefore = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::seconds(5 * ticks) - 2500ms);
        std::vector<double> perTick;
        for (SideBySideProgram& program : side) {
            if (!program.running->nextTick()) {
                run.SkipWithError("a program stopped ticking");
                return;
            }
            const std::optional<uint64_t> after = cpuNanoseconds(program.running->pid());
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - program.timeBefore)
                    .count();
            const double counted = std::max(1.0, std::round(seconds / 5));
            if (!program.cpuBefore || !after) {
                run.SkipWithError("a program ended");
                return;
            }
            perTick.push_back(double(*after - *program.cpuBefore) / 1e9 / counted);
        }
        run.SetIterationTime(perTick[0]);
        for (size_t i = 0; i < programs.size(); ++i) {
            run.counters[programs[i].name + "_ms"] = perTick[i] * 1000;
            if (i > 0)
                run.counters[programs[i].name + "_ratio"] = perTick[i] / perTick[0];
        }
        for (SideBySideProgram& program : side)
            program.running.reset();
    }
}

// One small X client from exec to exit: connecting, one round trip, printing.
void XpropRoot(benchmark::State& run) {
    BenchDesktop& desktop = BenchDesktop::of(WindowManager::None);
    if (!desktop.problem().empty()) {
        run.SkipWithError(desktop.problem().c_str());
        return;
    }
    for (auto _ : run) {
        const pid_t pid =
            xvfb_detail::spawn({"xprop", "-root"}, {"DISPLAY=" + desktop.display().toStdString()});
        rusage usage{};
        int status = 0;
        if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || status != 0) {
            run.SkipWithError("xprop did not run");
            return;
        }
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        run.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
}

std::vector<Program> programsToCompare() {
    std::vector<Program> programs;
    for (const QByteArray& pair : qgetenv("TARVIO_BENCH_PROGRAMS").split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            programs.push_back(
                Program{pair.left(equals).toStdString(), pair.mid(equals + 1).toStdString()});
    }
    if (programs.empty())
        programs.push_back(Program{"built", TARVIO_PROGRAM});
    return programs;
}

const char* holdingName(Holding holding) {
    return holding == Holding::Lock ? "lock" : "open";
}

std::string caseName(const Case& tested) {
    return std::string(windowManagerName(tested.windowManager)) + "/" +
           std::to_string(tested.windows) + "windows/" +
           (tested.clientEvery ? std::to_string(tested.windows / tested.clientEvery)
                               : std::string("2")) +
           "clients/" + holdingName(tested.holding);
}

// Rounds outside, programs inside: the programs of one case run in turn, so
// that a change in the machine's load falls on all of them alike.
bool registerAll() {
    const std::vector<Case> cases{
        {WindowManager::None, 200, 0, Holding::Lock},
        {WindowManager::Openbox, 200, 0, Holding::Lock},
        {WindowManager::None, 5000, 25, Holding::Lock},
        {WindowManager::None, 200, 0, Holding::Open},
    };
    const std::vector<Program> programs = programsToCompare();
    const int rounds = environmentNumber("TARVIO_BENCH_ROUNDS", 2);
    for (int round = 1; round <= rounds; ++round) {
        for (const Case& tested : cases) {
            for (const Program& program : programs) {
                const std::string name = "ProgramTick/" + caseName(tested) + "/" + program.name +
                                         "/round" + std::to_string(round);
                benchmark::RegisterBenchmark(name.c_str(), ProgramTick, program, tested)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    // Side by side: every program at once, each on a desktop of its own,
    // with the least a window showing the figures can do as a floor.
    std::vector<Program> sideBySide = programs;
    sideBySide.push_back(Program{"floor", TICKING_WINDOW_PROGRAM});
    for (int round = 1; round <= rounds; ++round) {
        for (const Case& tested : cases) {
            const std::string name =
                "ProgramTickSideBySide/" + caseName(tested) + "/round" + std::to_string(round);
            benchmark::RegisterBenchmark(name.c_str(), ProgramTickSideBySide, sideBySide, tested)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("XpropRoot", XpropRoot)
        ->Iterations(20)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}

const bool registered = registerAll();

} // namespace
