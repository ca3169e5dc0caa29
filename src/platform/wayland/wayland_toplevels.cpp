/*
 * Keeps a list of the compositor's windows that follows its events. The constructor connects, and
 * the registry callback binds the manager, whose events then add entries; events on each handle
 * set its title or take its entry out. These callbacks run while events are dispatched, which
 * happens in the constructor's round trips and later in readEvents, called by the socket notifier
 * and by toplevels. Each entry's handle is a proxy that this object destroys, and disconnect
 * returns everything to the unconnected state.
 */
#include "platform/wayland/wayland_toplevels.h"

#include "platform/wayland/wlr_foreign_toplevel.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace {

using namespace wlr_foreign_toplevel;

// libwayland aborts when an event arrives whose listener slot is null, so events of no interest
// get an empty function with the matching arguments.
void ignoreString(void*, wl_proxy*, const char*) {}
void ignoreObject(void*, wl_proxy*, wl_proxy*) {}
void ignoreArray(void*, wl_proxy*, wl_array*) {}
void ignore(void*, wl_proxy*) {}

} // namespace

WaylandToplevels::WaylandToplevels(const QByteArray& socket) {
    display_ = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!display_)
        return;
    static const wl_registry_listener registryListener = {&WaylandToplevels::global,
                                                          &WaylandToplevels::globalRemove};
    registry_ = wl_display_get_registry(display_);
    // The first round trip runs global, which sets manager_ when the protocol is offered. The bind
    // request it makes goes out with the second, whose reply comes after the windows already open.
    wl_registry_add_listener(registry_, &registryListener, this);
    // The globals, then the windows listed so far.
    if (wl_display_roundtrip(display_) < 0 || !manager_ || wl_display_roundtrip(display_) < 0) {
        disconnect();
        return;
    }
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readEvents(); });
}

WaylandToplevels::~WaylandToplevels() {
    disconnect();
}

// Works on a half-built connection and may be called twice, as each part is checked or emptied.
// The notifier goes before its descriptor is closed, and the proxies go before the display they
// belong to.
void WaylandToplevels::disconnect() {
    notifier_.reset();
    if (!display_)
        return;
    for (const Entry& entry : entries_)
        wl_proxy_destroy(entry.handle);
    entries_.clear();
    if (manager_)
        wl_proxy_destroy(manager_);
    manager_ = nullptr;
    if (registry_)
        wl_registry_destroy(registry_);
    registry_ = nullptr;
    wl_display_disconnect(display_);
    display_ = nullptr;
}

std::vector<WaylandToplevels::Toplevel> WaylandToplevels::toplevels() {
    readEvents();
    std::vector<Toplevel> listed;
    listed.reserve(entries_.size());
    for (const Entry& entry : entries_)
        listed.push_back(entry.toplevel);
    return listed;
}

// Whatever has arrived, never waiting for more. A compositor that has gone
// lists nothing any more.
void WaylandToplevels::readEvents() {
    if (!display_)
        return;
    // A read can be prepared only while the queue is empty, so events queued earlier are
    // dispatched first.
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
    // Each successful prepare needs either a read or a cancel. The zero timeout makes poll return
    // at once; a closed connection also counts as ready, and the read then meets the error.
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(display_);
    else
        wl_display_cancel_read(display_);
    if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_) != 0)
        disconnect();
}

// The pointer leads into entries_ and holds only until an entry is added or removed.
WaylandToplevels::Entry* WaylandToplevels::entryOf(wl_proxy* handle) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [handle](const Entry& entry) {
        return entry.handle == handle;
    });
    return found == entries_.end() ? nullptr : &*found;
}

void WaylandToplevels::global(void* data, wl_registry* registry, uint32_t name,
                              const char* interface, uint32_t version) {
    auto* self = static_cast<WaylandToplevels*>(data);
    // The first matching global is bound and later ones are passed over. The lower version is
    // taken: an offer of 4 binds 3, an offer of 2 binds 2.
    if (self->manager_ || std::strcmp(interface, managerInterface.name) != 0)
        return;
    self->manager_ = static_cast<wl_proxy*>(
        wl_registry_bind(registry, name, &managerInterface, std::min(version, managerVersion)));
    static const ManagerListener listener = {&WaylandToplevels::toplevelCame,
                                             &WaylandToplevels::finished};
    // libwayland takes a listener as a plain table of function pointers indexed by event number,
    // hence the cast and the need to keep the members in protocol order.
    wl_proxy_add_listener(self->manager_, (void (**)()) & listener, self);
}

void WaylandToplevels::globalRemove(void*, wl_registry*, uint32_t) {}

void WaylandToplevels::toplevelCame(void* data, wl_proxy*, wl_proxy* handle) {
    auto* self = static_cast<WaylandToplevels*>(data);
    static const HandleListener listener = {&WaylandToplevels::titled,
                                            &ignoreString,
                                            &ignoreObject,
                                            &ignoreObject,
                                            &ignoreArray,
                                            &ignore,
                                            &WaylandToplevels::closed,
                                            &ignoreObject};
    // The listener is set before this callback returns, so the title event that follows finds it.
    // Until then the title is empty.
    wl_proxy_add_listener(handle, (void (**)()) & listener, self);
    self->entries_.push_back(Entry{handle, Toplevel{self->nextSerial_++, QString()}});
}

// The compositor lists no more windows: what it listed has gone with it.
void WaylandToplevels::finished(void* data, wl_proxy*) {
    auto* self = static_cast<WaylandToplevels*>(data);
    for (const Entry& entry : self->entries_)
        wl_proxy_destroy(entry.handle);
    self->entries_.clear();
}

void WaylandToplevels::titled(void* data, wl_proxy* handle, const char* title) {
    if (Entry* entry = static_cast<WaylandToplevels*>(data)->entryOf(handle))
        entry->toplevel.title = QString::fromUtf8(title);
}

void WaylandToplevels::closed(void* data, wl_proxy* handle) {
    auto* self = static_cast<WaylandToplevels*>(data);
    // The request needs the proxy, so it is sent before the proxy is destroyed. Erasing the entry
    // keeps disconnect from destroying the handle a second time.
    wl_proxy_marshal(handle, handleDestroyRequest);
    wl_proxy_destroy(handle);
    self->entries_.erase(std::remove_if(self->entries_.begin(), self->entries_.end(),
                                        [handle](const Entry& e) { return e.handle == handle; }),
                         self->entries_.end());
}
