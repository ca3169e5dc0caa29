/*
 * Describes the protocol's messages in the tables libwayland uses to pack requests and unpack
 * events. Each message has a name, a signature and the interfaces of its arguments, and the two
 * interfaces at the end gather these lists with their lengths. A message's position is its number
 * on the wire, so the order must stay as it is.
 */
#include "platform/wayland/wlr_foreign_toplevel.h"

#include <wayland-client-protocol.h>

namespace wlr_foreign_toplevel {
namespace {

// One entry per argument: the interface of an object or new id, else none
// (not const: libwayland takes them so).
const wl_interface* handleTypes[] = {&handleInterface};
const wl_interface* seatTypes[] = {&wl_seat_interface};
const wl_interface* rectangleTypes[] = {&wl_surface_interface, nullptr, nullptr, nullptr, nullptr};
const wl_interface* outputTypes[] = {&wl_output_interface};
const wl_interface* noTypes[] = {nullptr};

const wl_message managerRequests[] = {
    {"stop", "", nullptr},
};
const wl_message managerEvents[] = {
    {"toplevel", "n", handleTypes},
    {"finished", "", nullptr},
};

// Counting from 0, destroy is number 7, which handleDestroyRequest repeats. In "2?o" the 2 is the
// version that brought the request, and ?o is an object that may be null.
const wl_message handleRequests[] = {
    {"set_maximized", "", nullptr},
    {"unset_maximized", "", nullptr},
    {"set_minimized", "", nullptr},
    {"unset_minimized", "", nullptr},
    {"activate", "o", seatTypes},
    {"close", "", nullptr},
    {"set_rectangle", "oiiii", rectangleTypes},
    {"destroy", "", nullptr},
    {"set_fullscreen", "2?o", outputTypes},
    {"unset_fullscreen", "2", nullptr},
};
const wl_message handleEvents[] = {
    {"title", "s", noTypes},
    {"app_id", "s", noTypes},
    {"output_enter", "o", outputTypes},
    {"output_leave", "o", outputTypes},
    {"state", "a", noTypes},
    {"done", "", nullptr},
    {"closed", "", nullptr},
    {"parent", "3?o", handleTypes},
};

} // namespace

const wl_interface managerInterface = {
    "zwlr_foreign_toplevel_manager_v1", 3, 1, managerRequests, 2, managerEvents};
const wl_interface handleInterface = {
    "zwlr_foreign_toplevel_handle_v1", 3, 10, handleRequests, 8, handleEvents};

} // namespace wlr_foreign_toplevel
