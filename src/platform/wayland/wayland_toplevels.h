#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <vector>

struct wl_display;
struct wl_proxy;
struct wl_registry;

// The windows of a Wayland compositor that lists them to panels through
// wlroots' foreign-toplevel protocol (sway, labwc), with their titles: the
// native Wayland windows among them are not X11 windows, so the X11 walk
// never sees them. Events are read as they come and before each look, without
// ever waiting on the compositor.
class WaylandToplevels {
public:
    struct Toplevel {
        quint32 serial = 0; // the same for a window for as long as it is listed
        QString title;
    };

    // An empty name means $WAYLAND_DISPLAY.
    explicit WaylandToplevels(const QByteArray& socket = QByteArray());
    ~WaylandToplevels();
    WaylandToplevels(const WaylandToplevels&) = delete;
    WaylandToplevels& operator=(const WaylandToplevels&) = delete;

    // Whether the compositor offers the protocol.
    bool isListing() const { return manager_ != nullptr; }
    // The windows listed now, in the order they came.
    std::vector<Toplevel> toplevels();

private:
    struct Entry {
        wl_proxy* handle = nullptr;
        Toplevel toplevel;
    };

    void readEvents();
    void disconnect();
    Entry* entryOf(wl_proxy* handle);

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, uint32_t name);
    static void toplevelCame(void* data, wl_proxy* manager, wl_proxy* handle);
    static void finished(void* data, wl_proxy* manager);
    static void titled(void* data, wl_proxy* handle, const char* title);
    static void closed(void* data, wl_proxy* handle);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_proxy* manager_ = nullptr;
    std::vector<Entry> entries_;
    quint32 nextSerial_ = 1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
