// The cost tick as the program runs it, on a throw-away Xvfb with a window
// manager or none, with the line held on a pseudo-terminal: the main window's
// tick with the walk and the marking of the client's windows, the program's
// own events after each window, the serial-port check, the checkpoint on a
// real file and the repaint of what changed. The figure that matters is the
// process's CPU time per tick.

#include "app/checkpoint_hookup.h"
#include "app/program_windows.h"
#include "app/qt_ui_events.h"
#include "fakes/fake_services.h"
#include "meter/ui/main_window.h"
#include "platform/posix/posix_serial_port_probe.h"
#include "platform/posix/two_slot_state_file.h"
#include "platform/x11/x11_desktop_windows.h"
#include "x11_bench_desktop.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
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
QApplication& application(const QByteArray& display) {
    static int argc = 1;
    static char name[] = "bench_x11_tick";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would go after the server its windows are on.
    static QApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
        app = new QApplication(argc, argv);
    }
    return *app;
}

// The program's windows on the real desktop, the real port check and
// checkpoint, the rest faked; info.ini names the held line.
class MeteringProgram : private FakeServices {
public:
    MeteringProgram(X11DesktopWindows& realDesktop, const QString& port)
        : FakeServices(QLocale(QLocale::German, QLocale::Germany)), desktop_(realDesktop),
          checkpointFile_(home.filePath(QStringLiteral("state/tarvio/period.checkpoint"))),
          keeper_(checkpointFile_) {
        QFile ini(settingsFile.path());
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Tarvio]\r\nComPort=" + QFile::encodeName(port) + "\r\n");
        ini.close();
        windows_ = std::make_unique<ProgramWindows>(
            PlatformServices{desktop_, events_, serialPort_, clock, formats, files, launcher,
                             keystrokes, networkDrives, dialogs, dosPaths},
            settingsFile, autostart());
        keepPeriodInCheckpoint(*windows_, keeper_, PeriodRecovery{},
                               home.filePath(QStringLiteral("state/tarvio")));
        MainWindow& main = windows_->mainWindow();
        main.show();
        QCoreApplication::processEvents();
        main.control<QPushButton>(QStringLiteral("Command1"))->click();
        // The bench runs the ticks itself, not the window's timer.
        main.stopMetering();
        QCoreApplication::processEvents();
    }

    // One tick as the timer runs it, and the repaint that follows.
    void tick() {
        windows_->mainWindow().meterTimerTicked();
        QCoreApplication::processEvents();
    }
    const MeterState& meter() { return windows_->meter(); }

private:
    X11DesktopWindows& desktop_;
    QtUiEvents events_;
    PosixSerialPortProbe serialPort_;
    TwoSlotStateFile checkpointFile_;
    CheckpointKeeper keeper_;
    std::unique_ptr<ProgramWindows> windows_;
};

// range(3), where not 0, makes one window in so many a client window, so
// that many titles are marked each tick.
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
    desktop.holdWindows(static_cast<size_t>(run.range(1)), static_cast<size_t>(run.range(3)));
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
    MeteringProgram program(*kept, line.port());
    for (auto _ : run) {
        if (!keptBetweenTicks)
            kept->stopWatching();
        program.tick();
        benchmark::DoNotOptimize(program.meter().totalCostText);
    }
    run.counters["rss_MB"] = residentMegabytes();
    // What the window manager had taken over: a figure with fewer managed
    // windows than asked for is not comparable.
    if (windowManager == WindowManager::Openbox)
        run.counters["managed"] = static_cast<double>(
            xvfb_detail::rootWindowList(desktop.client().xcb(), desktop.client().root(),
                                        "_NET_CLIENT_LIST_STACKING")
                .size());
    if (program.meter().totalConnectSeconds == 0)
        run.SkipWithError("nothing was counted: the line or the client windows were not seen");
    run.SetLabel(std::string(windowManagerName(windowManager)) +
                 (keptBetweenTicks ? "" : ", every window asked"));
}

} // namespace

// The runs at 200 windows after 5000 show what memory is left once the
// desktop has shrunk again.
BENCHMARK(CostMeterTickOnX11)
    ->ArgNames({"wm", "windows", "kept", "client_every"})
    ->Args({static_cast<int>(WindowManager::None), 200, 1, 0})
    ->Args({static_cast<int>(WindowManager::None), 200, 0, 0})
    ->Args({static_cast<int>(WindowManager::None), 5000, 1, 0})
    ->Args({static_cast<int>(WindowManager::None), 5000, 0, 0})
    ->Args({static_cast<int>(WindowManager::None), 5000, 1, 25})
    ->Args({static_cast<int>(WindowManager::None), 200, 1, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 1, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 0, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 5000, 1, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 5000, 0, 0})
    ->Args({static_cast<int>(WindowManager::Openbox), 200, 1, 0})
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
