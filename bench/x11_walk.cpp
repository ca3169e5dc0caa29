// One walk of the top-level windows on a throw-away Xvfb: the batched walk of
// X11DesktopWindows beside a walk that waits for every reply before the next
// request, over the same windows.

#include "platform/x11/x11_desktop_windows.h"
#include "platform/x11/x11_test_client.h"
#include "platform/x11/xvfb_server.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The server and its windows, shared by all runs; each run asks for its count.
class Desktop {
public:
    static Desktop& instance() {
        static Desktop desktop;
        return desktop;
    }
    bool isReady() const { return client_ && client_->isOpen(); }
    const QByteArray& display() const { return server_.display(); }
    X11TestClient& client() { return *client_; }

    void holdWindows(size_t count) {
        while (windows_.size() > count) {
            xcb_destroy_window(client_->xcb(), windows_.back());
            windows_.pop_back();
        }
        while (windows_.size() < count) {
            const xcb_window_t window = client_->createWindow(10, 10, 100, 80);
            client_->setUtf8Name(window, QStringLiteral("Window %1 – Kosten").arg(windows_.size()));
            client_->setLatin1Name(window, QStringLiteral("Window %1").arg(windows_.size()));
            windows_.push_back(window);
        }
        client_->sync();
    }

private:
    Desktop() {
        if (!server_.display().isEmpty())
            client_ = std::make_unique<X11TestClient>(server_.display());
    }
    XvfbServer server_;
    std::unique_ptr<X11TestClient> client_;
    std::vector<xcb_window_t> windows_;
};

// What a walk costs that asks for one thing and waits for its answer each time.
size_t walkOneReplyAtATime(X11TestClient& client, xcb_atom_t netWmName, xcb_atom_t utf8) {
    xcb_connection_t* c = client.xcb();
    size_t titled = 0;
    for (const xcb_window_t window : client.rootChildrenTopmostFirst()) {
        free(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, netWmName, utf8, 0, 16384), nullptr);
        if (name && xcb_get_property_value_length(name) > 0)
            ++titled;
        free(name);
        free(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384),
            nullptr));
        free(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
    }
    return titled;
}

void reportPerWindow(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_window"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BatchedWalk(benchmark::State& state) {
    Desktop& desktop = Desktop::instance();
    if (!desktop.isReady()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    desktop.holdWindows(static_cast<size_t>(state.range(0)));
    X11DesktopWindows windows(desktop.display());
    for (auto _ : state)
        benchmark::DoNotOptimize(windows.topLevelWindows());
    reportPerWindow(state);
}

void OneReplyAtATimeWalk(benchmark::State& state) {
    Desktop& desktop = Desktop::instance();
    if (!desktop.isReady()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    desktop.holdWindows(static_cast<size_t>(state.range(0)));
    X11TestClient& client = desktop.client();
    const xcb_atom_t netWmName = client.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = client.atom("UTF8_STRING");
    for (auto _ : state)
        benchmark::DoNotOptimize(walkOneReplyAtATime(client, netWmName, utf8));
    reportPerWindow(state);
}

} // namespace

BENCHMARK(BatchedWalk)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OneReplyAtATimeWalk)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
