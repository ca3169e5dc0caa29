// The cost tick as the program runs it, on a throw-away Xvfb with a window
// manager or none, with the line held on a pseudo-terminal: the walk and the
// marking of the client's windows, the program's own events after each
// window, the serial-port check. The figure that matters is the process's CPU
// time per tick.

#include "app/qt_ui_events.h"
#include "fakes/fake_platform.h"
#include "journal/cost_journal.h"
#include "meter/cost_meter_tick.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_serial_port_probe.h"
#include "platform/x11/x11_desktop_windows.h"
#include "x11_bench_desktop.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

namespace {

// A dialler that holds the line: a child with the terminal side of a
// pseudo-terminal open.
class HeldLine {
public:
    HeldLine() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        port_ = QString::fromLocal8Bit(ptsname(master_));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray path = QFile::encodeName(port_);
        posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDWR | O_NOCTTY, 0);
        char sleepName[] = "sleep";
        char seconds[] = "100000";
        char* argv[] = {sleepName, seconds, nullptr};
        if (posix_spawnp(&holder_, "sleep", &actions, nullptr, argv, environ) != 0)
            holder_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~HeldLine() {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            waitpid(holder_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    bool held() const { return holder_ > 0; }
    const QString& port() const { return port_; }

private:
    int master_ = -1;
    pid_t holder_ = 0;
    QString port_;
};

// The process's resident memory, as the system counts it.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// The program's own application object, with its windows on the bench's server.
QGuiApplication& application(const QByteArray& display) {
    static int argc = 1;
    static char name[] = "bench_x11_tick";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would go after the server its windows are on.
    static QGuiApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
        app = new QGuiApplication(argc, argv);
    }
    return *app;
}

// range(2) is 1 for the ticks as they run, where each walk keeps what it
// learnt of the windows for the next, and 0 for ticks whose walks all ask
// every window again, as the first walk after a pause does.
void CostMeterTickOnX11(benchmark::State& run) {
    const auto windowManager = static_cast<WindowManager>(run.range(0));
    const bool keptBetweenTicks = run.range(2) != 0;
    BenchDesktop& desktop = BenchDesktop::of(windowManager);
    if (!desktop.problem().empty()) {
        run.SkipWithError(desktop.problem().c_str());
        return;
    }
    application(BenchDesktop::of(WindowManager::None).display());
    desktop.holdWindows(static_cast<size_t>(run.range(1)));
    static HeldLine line;
    if (!line.held()) {
        run.SkipWithError("no pseudo-terminal");
        return;
    }

    // One for each desktop across the runs, as the program keeps one: what
    // a large desktop left behind is then seen in the later runs.
    static std::map<WindowManager, std::unique_ptr<X11DesktopWindows>> desktops;
    std::unique_ptr<X11DesktopWindows>& kept = desktops[windowManager];
    if (!kept)
        kept = std::make_unique<X11DesktopWindows>(desktop.display());
    X11DesktopWindows& windows = *kept;
    QtUiEvents events;
    PosixSerialPortProbe serialPort;
    FakeClock clock; // a weekday noon: high-cost time
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    FakeFileSystem files;
    const ProgramSettings settings;
    MeterState state;
    CostJournal(state.journal, files, formats, settings).startJournalPeriod(clock.now().date());
    const MeterTickContext context{windows, events, serialPort, clock,
                                   formats, files,  settings,   line.port()};
    for (auto _ : run) {
        if (!keptBetweenTicks)
            windows.stopWatching();
        costMeterTick(state, context);
        benchmark::DoNotOptimize(state.totalCostText);
    }
    run.counters["rss_MB"] = residentMegabytes();
    // What the window manager had taken over: a figure with fewer managed
    // windows than asked for is not comparable.
    if (windowManager == WindowManager::Openbox)
        run.counters["managed"] = static_cast<double>(
            xvfb_detail::rootWindowList(desktop.client().xcb(), desktop.client().root(),
                                        "_NET_CLIENT_LIST_STACKING")
                .size());
    if (state.totalConnectSeconds == 0)
        run.SkipWithError("nothing was counted: the line or the client windows were not seen");
    run.SetLabel(std::string(windowManagerName(windowManager)) +
                 (keptBetweenTicks ? "" : ", every window asked"));
}

} // namespace

// The runs at 200 windows after 5000 show what memory is left once the
// desktop has shrunk again.
BENCHMARK(CostMeterTickOnX11)
    ->ArgNames({"wm", "windows", "kept"})
    ->Args({static_cast<int>(WindowManager::None), 200, 1})
    ->Args({static_cast<int>(WindowManager::None), 200, 0})
    ->Args({static_cast<int>(WindowManager::None), 5000, 1})
    ->Args({static_cast<int>(WindowManager::None), 5000, 0})
    ->Args({static_cast<int>(WindowManager::None), 200, 1})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 1})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 5000, 1})
    ->Args({static_cast<int>(WindowManager::Openbox), 5000, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

namespace {

// What letting the program's events run costs when none are pending, as a
// walk does after every window.
void ProcessPendingWithNothingPending(benchmark::State& run) {
    application(BenchDesktop::of(WindowManager::None).display());
    QtUiEvents events;
    for (auto _ : run)
        events.processPending();
}

} // namespace

BENCHMARK(ProcessPendingWithNothingPending)->MeasureProcessCPUTime();
