#pragma once

#include "platform/keystroke_notation.h"
#include "platform/keystroke_sender.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_keyboard_map.h"

#include <chrono>

// Types into the window that has the focus through the XTEST extension, as if
// the keys were pressed on the keyboard. Each key is looked up in the current
// keyboard map; a character the map lacks is put on a spare keycode while it
// is typed. Modifiers the user still holds are released first.
class X11KeystrokeSender : public KeystrokeSender {
public:
    // An empty name means $DISPLAY. The pause comes after every key, so that
    // slow programs see every key in turn.
    explicit X11KeystrokeSender(const QByteArray& displayName = QByteArray(),
                                std::chrono::milliseconds pause = std::chrono::milliseconds(8));

    // False when a key could not be typed (no XTEST, no spare keycode); the
    // keys that could be typed are typed all the same.
    bool sendKeystrokes(const QString& keys, bool wait) override;

private:
    bool loadKeyboard();
    void releaseHeldModifiers(const std::vector<xcb_keycode_t>& pressed);
    bool typeKey(const NotationKey& key);
    bool typeOnSpareKeycode(xcb_keysym_t keysym, bool alt);
    void tap(xcb_keycode_t keycode, bool shift, bool alt);
    void press(xcb_keycode_t keycode, bool down);
    void pause();

    X11Connection connection_;
    std::chrono::milliseconds pause_;
    X11KeyboardMap keyboard_;
    xcb_keycode_t shiftKeycode_ = 0;
    xcb_keycode_t altKeycode_ = 0;
};
