// Stands in for the spreadsheet program in the tests: a window titled
// "Microsoft Excel - Mappe1" that takes the focus once it is shown and writes
// every key it receives, one line each, to the file named on its command line
// or in TARVIO_TEST_KEY_LOG ("c", ":", "Alt+F", "Return", "Tab", "space").
// Like a real spreadsheet starting for the first time, it can take its time:
// TARVIO_TEST_WINDOW_DELAY_MS holds its window back that long.
// It ends when its X server goes away, and after a minute at the latest, so
// that a test that fails half-way leaves nothing running.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr unsigned lifetimeSeconds = 60;
constexpr char title[] = "Microsoft Excel - Mappe1";

bool isModifierKeysym(xcb_keysym_t keysym) {
    return keysym >= 0xffe1 && keysym <= 0xffee; // Shift_L .. Hyper_R
}

std::string utf8(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xc0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
    return text;
}

std::string keyName(xcb_keysym_t keysym) {
    switch (keysym) {
    case 0xff0d:
        return "Return";
    case 0xff09:
        return "Tab";
    case 0x20:
        return "space";
    default:
        break;
    }
    // Latin-1 keysyms are their own code points; the others carry them above 0x01000000.
    if (keysym >= 0x01000000)
        return utf8(keysym - 0x01000000);
    if (keysym <= 0xff)
        return utf8(keysym);
    return "keysym-" + std::to_string(keysym);
}

void setProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, sizeof title - 1,
                        title);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return result;
}

xcb_window_t openWindow(xcb_connection_t* c, xcb_screen_t* screen) {
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 200, 150, 500, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    setProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    setProperty(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c, window, &hints);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

void record(int log, xcb_key_symbols_t* symbols, const xcb_key_press_event_t& event) {
    const int column = (event.state & XCB_MOD_MASK_SHIFT) ? 1 : 0;
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, event.detail, column);
    if (isModifierKeysym(keysym))
        return;
    std::string line = keyName(keysym);
    if (event.state & XCB_MOD_MASK_1)
        line = "Alt+" + line;
    if (event.state & XCB_MOD_MASK_CONTROL)
        line = "Ctrl+" + line;
    line += '\n';
    // One write per key, so that a reader never sees half a line.
    (void)!write(log, line.data(), line.size());
}

} // namespace

int main(int argc, char** argv) {
    alarm(lifetimeSeconds);
    const char* logPath = argc > 1 ? argv[1] : getenv("TARVIO_TEST_KEY_LOG");
    if (!logPath)
        return 2;
    const int log = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (const char* delay = getenv("TARVIO_TEST_WINDOW_DELAY_MS"))
        usleep(static_cast<useconds_t>(strtoul(delay, nullptr, 10)) * 1000);
    const xcb_window_t window = openWindow(c, screen);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            // A program that starts with a normal window takes the focus.
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
            xcb_flush(c);
            break;
        case XCB_MAPPING_NOTIFY:
            xcb_refresh_keyboard_mapping(symbols,
                                         reinterpret_cast<xcb_mapping_notify_event_t*>(event));
            break;
        case XCB_KEY_PRESS:
            record(log, symbols, *reinterpret_cast<xcb_key_press_event_t*>(event));
            break;
        default:
            break;
        }
        free(event);
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    close(log);
    return 0;
}
