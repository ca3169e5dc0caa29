/*
 * Key presses travel from an X connection through a background thread into a list that the test
 * can wait on. The constructor sets up the window and the first keyboard map before it starts the
 * thread. From then on run() reads the events, and record() appends names under the mutex and
 * wakes waitForKeys(). A failed connection leaves the recorder without window or thread, and the
 * destructor joins only a thread that was started, before it disconnects.
 */
#include "key_recorder.h"

#include <QString>
#include <poll.h>

namespace {

bool isModifierKeysym(xcb_keysym_t keysym) {
    return keysym >= 0xffe1 && keysym <= 0xffee; // Shift_L .. Hyper_R
}

QString keyName(xcb_keysym_t keysym) {
    switch (keysym) {
    case keysyms::returnKey:
        return QStringLiteral("Return");
    case keysyms::tab:
        return QStringLiteral("Tab");
    case 0x20:
        return QStringLiteral("space");
    default:
        break;
    }
    // Keysyms from 0x01000000 up carry the Unicode code point above that base, so 0x010020ac
    // becomes U+20AC. A Latin-1 keysym is its own code point: 0x61 gives "a".
    const char32_t c = keysym >= 0x01000000 ? keysym - 0x01000000 : keysym;
    return QString::fromUcs4(&c, 1);
}

} // namespace

KeyRecorder::KeyRecorder(const QByteArray& display)
    : connection_(xcb_connect(display.constData(), nullptr)) {
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, 300, 200,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const QByteArray title = "Key recorder";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()), title.constData());
    xcb_map_window(connection_, window_);
    loadKeyboard();
    thread_ = std::thread([this] { run(); });
}

KeyRecorder::~KeyRecorder() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    xcb_disconnect(connection_);
}

QStringList KeyRecorder::waitForKeys(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // On a timeout the list is returned as it stands, possibly shorter than count.
    changed_.wait_for(lock, limit, [&] { return keys_.size() >= count; });
    return keys_;
}

void KeyRecorder::run() {
    const int fd = xcb_get_file_descriptor(connection_);
    while (!stopping_ && !xcb_connection_has_error(connection_)) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            // The short wait lets the loop look at stopping_ again after about 20 ms even when no
            // event arrives.
            pollfd wanted{fd, POLLIN, 0};
            poll(&wanted, 1, 20);
            continue;
        }
        // The top bit marks events sent by another client with SendEvent. Masking it off records
        // those presses too.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY)
            loadKeyboard();
        else if (type == XCB_KEY_PRESS)
            record(*reinterpret_cast<xcb_key_press_event_t*>(event));
        free(event);
    }
}

void KeyRecorder::loadKeyboard() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Keycodes 8 to 255 give 248, which fits the byte.
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
    if (!reply)
        return;
    const xcb_keysym_t* data = xcb_get_keyboard_mapping_keysyms(reply);
    keyboard_ = X11KeyboardMap(
        setup->min_keycode, reply->keysyms_per_keycode,
        std::vector<xcb_keysym_t>(data, data + xcb_get_keyboard_mapping_keysyms_length(reply)), {});
    free(reply);
}

void KeyRecorder::record(const xcb_key_press_event_t& event) {
    const xcb_keysym_t keysym =
        keyboard_.keysymAt(event.detail, (event.state & XCB_MOD_MASK_SHIFT) != 0);
    if (isModifierKeysym(keysym))
        return;
    // Shift shows only in the chosen keysym. Ctrl is put in front last, so both modifiers read
    // "Ctrl+Alt+x".
    QString name = keyName(keysym);
    if (event.state & XCB_MOD_MASK_1)
        name.prepend(QStringLiteral("Alt+"));
    if (event.state & XCB_MOD_MASK_CONTROL)
        name.prepend(QStringLiteral("Ctrl+"));
    const std::lock_guard lock(mutex_);
    keys_ << name;
    changed_.notify_all();
}
