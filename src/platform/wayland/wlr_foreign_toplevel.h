#pragma once

#include <wayland-client-core.h>

// The client side of wlroots' foreign-toplevel protocol
// (zwlr_foreign_toplevel_manager_v1, version 3), through which a compositor
// lists the desktop's windows to a panel. No Debian package ships the
// protocol's description for wayland-scanner, so its interface tables are
// written out here as the scanner would make them; only the parts the meter
// uses have names of their own.
namespace wlr_foreign_toplevel {

extern const wl_interface managerInterface;
extern const wl_interface handleInterface;

constexpr uint32_t managerVersion = 3;
constexpr uint32_t handleDestroyRequest = 7;

struct ManagerListener {
    void (*toplevel)(void* data, wl_proxy* manager, wl_proxy* handle);
    void (*finished)(void* data, wl_proxy* manager);
};

struct HandleListener {
    void (*title)(void* data, wl_proxy* handle, const char* title);
    void (*appId)(void* data, wl_proxy* handle, const char* appId);
    void (*outputEnter)(void* data, wl_proxy* handle, wl_proxy* output);
    void (*outputLeave)(void* data, wl_proxy* handle, wl_proxy* output);
    void (*state)(void* data, wl_proxy* handle, wl_array* state);
    void (*done)(void* data, wl_proxy* handle);
    void (*closed)(void* data, wl_proxy* handle);
    void (*parent)(void* data, wl_proxy* handle, wl_proxy* parent);
};

} // namespace wlr_foreign_toplevel
