// Start-up of the program beside an empty Qt Widgets window of the same size
// (bench/empty_window): the time from exec to the main window mapped, and the
// resident memory 3 s later, on a throw-away X server. Both are started with
// the same fresh, empty settings, data and runtime folders; one memory figure
// gives the program an info.ini that names a serial port that is there.

#include "platform/x11/xvfb_server.h"
#include "resident_memory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

struct Started {
    pid_t pid = 0;
    double secondsToMapped = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

class Desktop {
public:
    Desktop() {
        if (!server_.prepare(WindowManager::None).empty())
            return;
        connection_ = xcb_connect(server_.display().constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
        ready_ = true;
    }
    ~Desktop() {
        if (connection_)
            xcb_disconnect(connection_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool ready() const { return ready_; }

    // Starts the program in fresh folders, with the given info.ini or none,
    // and waits for its first mapped top-level window.
    std::optional<Started> start(const std::vector<std::string>& arguments,
                                 const QByteArray& settings = QByteArray()) {
        QTemporaryDir home;
        const std::string folder = home.path().toStdString();
        home.setAutoRemove(false); // the program may still write there; removed in stop()
        folders_.push_back(folder);
        if (!settings.isEmpty()) {
            QDir(home.path()).mkpath(QStringLiteral("config/tarvio"));
            QFile file(home.filePath(QStringLiteral("config/tarvio/info.ini")));
            if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
                return std::nullopt;
        }
        const std::vector<std::string> environment{
            "DISPLAY=" + server_.display().toStdString(), "HOME=" + folder,
            "XDG_CONFIG_HOME=" + folder + "/config",      "XDG_DATA_HOME=" + folder + "/data",
            "XDG_CACHE_HOME=" + folder + "/cache",        "XDG_RUNTIME_DIR=" + folder,
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
        };
        const auto begin = std::chrono::steady_clock::now();
        Started started;
        started.pid = xvfb_detail::spawn(arguments, environment);
        if (started.pid <= 0)
            return std::nullopt;
        const auto deadline = begin + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                if (xcb_connection_has_error(connection_))
                    break;
                pollfd wanted{xcb_get_file_descriptor(connection_), POLLIN, 0};
                poll(&wanted, 1, 10);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const xcb_window_t window = mapped && !map->override_redirect ? map->window : 0;
            free(event);
            if (!window)
                continue;
            started.secondsToMapped =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
                    connection_, xcb_get_geometry(connection_, window), nullptr)) {
                started.width = geometry->width;
                started.height = geometry->height;
                free(geometry);
            }
            return started;
        }
        stop(started.pid);
        return std::nullopt;
    }

    void stop(pid_t pid) {
        xvfb_detail::stop(pid);
        for (const std::string& folder : folders_)
            QDir(QString::fromStdString(folder)).removeRecursively();
        folders_.clear();
        // Forget the events of the windows that went away.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            free(event);
    }

private:
    XvfbServer server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool ready_ = false;
    std::vector<std::string> folders_;
};

const std::vector<std::string> program{TARVIO_PROGRAM};

std::vector<std::string> emptyWindow(const Started& programWindow) {
    return {EMPTY_WINDOW_PROGRAM, std::to_string(programWindow.width),
            std::to_string(programWindow.height)};
}

// One start of each, in alternating order; the program's time is the
// benchmark's time, the empty window's and the ratio are counters.
void BM_StartupToMappedWindow(benchmark::State& run) {
    Desktop desktop;
    if (!desktop.ready()) {
        run.SkipWithError("Xvfb did not start");
        return;
    }
    // A first start of each warms the file cache and learns the window's size.
    std::optional<Started> warm = desktop.start(program);
    if (!warm) {
        run.SkipWithError("the program showed no window");
        return;
    }
    desktop.stop(warm->pid);
    const Started sized = *warm;
    if (std::optional<Started> empty = desktop.start(emptyWindow(sized)))
        desktop.stop(empty->pid);

    double programSeconds = 0;
    double emptySeconds = 0;
    bool programFirst = true;
    for (auto _ : run) {
        std::optional<Started> ours;
        std::optional<Started> empty;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == programFirst) {
                ours = desktop.start(program);
                if (ours)
                    desktop.stop(ours->pid);
            } else {
                empty = desktop.start(emptyWindow(sized));
                if (empty)
                    desktop.stop(empty->pid);
            }
        }
        programFirst = !programFirst;
        if (!ours || !empty) {
            run.SkipWithError("a window did not show");
            return;
        }
        run.SetIterationTime(ours->secondsToMapped);
        programSeconds += ours->secondsToMapped;
        emptySeconds += empty->secondsToMapped;
    }
    const double runs = static_cast<double>(run.iterations());
    run.counters["program_ms"] = 1000 * programSeconds / runs;
    run.counters["empty_window_ms"] = 1000 * emptySeconds / runs;
    run.counters["ratio"] = programSeconds / emptySeconds;
    run.counters["width"] = sized.width;
    run.counters["height"] = sized.height;
}
BENCHMARK(BM_StartupToMappedWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A serial port that is there: the terminal side of a pseudo-terminal.
class SerialPort {
public:
    SerialPort() : controller_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (controller_ >= 0 && grantpt(controller_) == 0 && unlockpt(controller_) == 0)
            if (const char* name = ptsname(controller_))
                path_ = name;
    }
    ~SerialPort() {
        if (controller_ >= 0)
            close(controller_);
    }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const QByteArray& path() const { return path_; }

private:
    int controller_;
    QByteArray path_;
};

// The program's memory 3 s after its start beside the empty window's. With
// fresh settings its serial port (/dev/ttyS1) is the machine's; where that
// does not exist, as on most virtual machines, the program says so in a
// message box at start, which is in the figure. The second form names a port
// that is there.
void residentMemoryAfter3s(benchmark::State& run, bool portThere) {
    Desktop desktop;
    if (!desktop.ready()) {
        run.SkipWithError("Xvfb did not start");
        return;
    }
    const SerialPort port;
    if (portThere && port.path().isEmpty()) {
        run.SkipWithError("no pseudo-terminal for the serial port");
        return;
    }
    const QByteArray settings =
        portThere ? "[Tarvio]\r\nComPort=" + port.path() + "\r\n" : QByteArray();
    double programMegabytes = 0;
    double emptyMegabytes = 0;
    for (auto _ : run) {
        const std::optional<Started> ours = desktop.start(program, settings);
        if (!ours) {
            run.SkipWithError("the program showed no window");
            return;
        }
        const std::optional<Started> empty = desktop.start(emptyWindow(*ours));
        if (!empty) {
            desktop.stop(ours->pid);
            run.SkipWithError("the empty window did not show");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        programMegabytes += residentMegabytes(ours->pid);
        emptyMegabytes += residentMegabytes(empty->pid);
        desktop.stop(empty->pid);
        desktop.stop(ours->pid);
    }
    const double runs = static_cast<double>(run.iterations());
    run.counters["program_MB"] = programMegabytes / runs;
    run.counters["empty_window_MB"] = emptyMegabytes / runs;
    run.counters["ratio"] = programMegabytes / emptyMegabytes;
}
void BM_ResidentMemoryAfter3s(benchmark::State& run) {
    residentMemoryAfter3s(run, false);
}
BENCHMARK(BM_ResidentMemoryAfter3s)->Iterations(3)->Unit(benchmark::kSecond);

void BM_ResidentMemoryAfter3sWithThePortThere(benchmark::State& run) {
    residentMemoryAfter3s(run, true);
}
BENCHMARK(BM_ResidentMemoryAfter3sWithThePortThere)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
