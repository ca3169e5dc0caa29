// One walk of the top-level windows on a throw-away Xvfb, with and without a
// window manager: the batched walk of X11DesktopWindows, as the ticks make it
// and as the first walk after a pause makes it, beside a walk that asks the
// same of each window but waits for every reply before the next request.

#include "platform/x11/x11_desktop_windows.h"
#include "x11_bench_desktop.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<xcb_window_t> windowList(xcb_connection_t* c, xcb_window_t root, xcb_atom_t list) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 65536), nullptr);
    std::vector<xcb_window_t> windows;
    if (reply) {
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        windows.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return windows;
}

// What a walk costs that asks for one thing and waits for its answer each
// time: the window manager's list where there is one, the root's children's
// attributes (for hidden and override-redirect windows), then each listed
// window's titles and owner.
size_t walkOneReplyAtATime(X11TestClient& client, bool listed) {
    xcb_connection_t* c = client.xcb();
    static const xcb_atom_t netWmName = client.atom("_NET_WM_NAME");
    static const xcb_atom_t utf8 = client.atom("UTF8_STRING");
    static const xcb_atom_t stacking = client.atom("_NET_CLIENT_LIST_STACKING");
    const std::vector<xcb_window_t> children = client.rootChildrenTopmostFirst();
    for (const xcb_window_t window : children)
        free(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    std::vector<xcb_window_t> windows = listed ? windowList(c, client.root(), stacking) : children;
    size_t titled = 0;
    for (const xcb_window_t window : windows) {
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

void reportPerWindow(benchmark::State& state, WindowManager windowManager) {
    state.SetLabel(windowManagerName(windowManager));
    // What the window manager had taken over when the runs began: a figure
    // with fewer managed windows than asked for is not comparable.
    if (windowManager == WindowManager::Openbox) {
        X11TestClient& client = BenchDesktop::of(windowManager).client();
        state.counters["managed"] = static_cast<double>(
            xvfb_detail::rootWindowList(client.xcb(), client.root(), "_NET_CLIENT_LIST_STACKING")
                .size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.counters["per_window"] = benchmark::Counter(
        static_cast<double>(state.range(1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0) is the window manager, range(1) the number of windows.
BenchDesktop* readyDesktop(benchmark::State& state) {
    BenchDesktop& desktop = BenchDesktop::of(static_cast<WindowManager>(state.range(0)));
    if (!desktop.problem().empty()) {
        state.SkipWithError(desktop.problem().c_str());
        return nullptr;
    }
    desktop.holdWindows(static_cast<size_t>(state.range(1)));
    return &desktop;
}

// The walk as every tick but the first makes it: what the last walk learnt
// is kept, and only what changed since is asked again.
void BatchedWalk(benchmark::State& state) {
    BenchDesktop* desktop = readyDesktop(state);
    if (!desktop)
        return;
    X11DesktopWindows windows(desktop->display());
    for (auto _ : state)
        benchmark::DoNotOptimize(windows.topLevelWindows());
    reportPerWindow(state, desktop->windowManager());
}

// The first walk after a pause, which knows nothing yet: every window is
// asked about, and watched from then on.
void BatchedWalkAfterAPause(benchmark::State& state) {
    BenchDesktop* desktop = readyDesktop(state);
    if (!desktop)
        return;
    X11DesktopWindows windows(desktop->display());
    for (auto _ : state) {
        windows.stopWatching();
        benchmark::DoNotOptimize(windows.topLevelWindows());
    }
    reportPerWindow(state, desktop->windowManager());
}

void OneReplyAtATimeWalk(benchmark::State& state) {
    BenchDesktop* desktop = readyDesktop(state);
    if (!desktop)
        return;
    const bool listed = desktop->windowManager() != WindowManager::None;
    for (auto _ : state)
        benchmark::DoNotOptimize(walkOneReplyAtATime(desktop->client(), listed));
    reportPerWindow(state, desktop->windowManager());
}

void desktops(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"wm", "windows"});
    for (const WindowManager windowManager : {WindowManager::None, WindowManager::Openbox})
        for (const int windows : {50, 200, 1000, 5000})
            benchmark->Args({static_cast<int>(windowManager), windows});
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

} // namespace

BENCHMARK(BatchedWalk)->Apply(desktops);
BENCHMARK(BatchedWalkAfterAPause)->Apply(desktops);
BENCHMARK(OneReplyAtATimeWalk)->Apply(desktops);
