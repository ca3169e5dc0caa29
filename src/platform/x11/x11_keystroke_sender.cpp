/*
 * Sends text as fake key events over one X connection. Each call copies the server's keyboard map,
 * releases held modifiers, then goes through the parsed keys one by one. A key found in the map is
 * tapped there, with Shift or Alt around it as needed; one that is not found borrows a spare
 * keycode for the length of its tap. The map has to be loaded before anything is typed, since the
 * Shift and Alt keycodes and the spare one come from it.
 */
#include "platform/x11/x11_keystroke_sender.h"

#include <thread>
#include <xcb/xtest.h>

namespace {

// The reply holds one bit per keycode, 32 bytes of 8 bits for keycodes 0 to 255, lowest bit first.
// Bit 5 of byte 4 set means that keycode 4 * 8 + 5 = 37 is down.
std::vector<xcb_keycode_t> pressedKeycodes(const xcb_query_keymap_reply_t& keymap) {
    std::vector<xcb_keycode_t> pressed;
    for (int byte = 0; byte < 32; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            if (keymap.keys[byte] & (1 << bit))
                pressed.push_back(static_cast<xcb_keycode_t>(byte * 8 + bit));
        }
    }
    return pressed;
}

// For a character the result can be noSymbol, which typeKey turns into a failure.
xcb_keysym_t keysymOf(const NotationKey& key) {
    switch (key.kind) {
    case NotationKey::Kind::Enter:
        return keysyms::returnKey;
    case NotationKey::Kind::Tab:
        return keysyms::tab;
    case NotationKey::Kind::Character:
        break;
    }
    return keysymForCharacter(key.character);
}

} // namespace

X11KeystrokeSender::X11KeystrokeSender(const QByteArray& displayName,
                                       std::chrono::milliseconds pause)
    : connection_(displayName), pause_(pause) {}

bool X11KeystrokeSender::sendKeystrokes(const QString& keys, bool wait) {
    if (!connection_.isOpen())
        return false;
    // The extension's data is looked up first because the fake input requests need XTEST on the
    // server.
    const xcb_query_extension_reply_t* xtest =
        xcb_get_extension_data(connection_.xcb(), &xcb_test_id);
    if (!xtest || !xtest->present)
        return false;
    connection_.discardEvents();
    if (!loadKeyboard())
        return false;
    bool allTyped = true;
    for (const NotationKey& key : parseKeystrokeNotation(keys))
        allTyped = typeKey(key) && allTyped;
    // With wait the call returns after a sync with the server; without it the requests are just
    // pushed out of xcb's buffer.
    if (wait)
        connection_.sync();
    else
        xcb_flush(connection_.xcb());
    return allTyped;
}

// The map is read afresh for every text: the user may switch layouts at any time.
bool X11KeystrokeSender::loadKeyboard() {
    xcb_connection_t* c = connection_.xcb();
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends are included: keycodes 8 to 255 give 248.
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    // All three requests go out before the first reply is waited for, so they share one round
    // trip.
    const auto mappingCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    const auto modifiersCookie = xcb_get_modifier_mapping(c);
    const auto keymapCookie = xcb_query_keymap(c);
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr));
    const XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, modifiersCookie, nullptr));
    const XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(c, keymapCookie, nullptr));
    if (!mapping || !modifiers || !keymap)
        return false;

    const xcb_keysym_t* keysymData = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const xcb_keycode_t* modifierData = xcb_get_modifier_mapping_keycodes(modifiers.get());
    // The vectors copy the arrays, which lie inside the replies, so the map can outlive them.
    keyboard_ = X11KeyboardMap(
        setup->min_keycode, mapping->keysyms_per_keycode,
        std::vector<xcb_keysym_t>(
            keysymData, keysymData + xcb_get_keyboard_mapping_keysyms_length(mapping.get())),
        std::vector<xcb_keycode_t>(modifierData,
                                   modifierData +
                                       xcb_get_modifier_mapping_keycodes_length(modifiers.get())));
    const auto shift = keyboard_.find(keysyms::shiftLeft);
    const auto alt = keyboard_.find(keysyms::altLeft);
    // 0 stands for a modifier the layout lacks; typeKey refuses keys that need it.
    shiftKeycode_ = shift ? shift->keycode : 0;
    altKeycode_ = alt ? alt->keycode : 0;
    // This has to follow the assignment to keyboard_, whose modifier list decides which of the
    // pressed keys are released.
    releaseHeldModifiers(pressedKeycodes(*keymap));
    return true;
}

// A Ctrl or Alt the user still holds would turn the typed letters into commands.
void X11KeystrokeSender::releaseHeldModifiers(const std::vector<xcb_keycode_t>& pressed) {
    const std::vector<xcb_keycode_t>& modifierKeys = keyboard_.modifierKeycodes();
    for (const xcb_keycode_t keycode : pressed) {
        // Nothing here presses these keys again after the text.
        if (std::find(modifierKeys.begin(), modifierKeys.end(), keycode) != modifierKeys.end())
            press(keycode, false);
    }
}

bool X11KeystrokeSender::typeKey(const NotationKey& key) {
    const xcb_keysym_t keysym = keysymOf(key);
    if (keysym == keysyms::noSymbol)
        return false;
    // A key that cannot have its Alt is refused, as typing it bare would mean something else to
    // the program.
    if (key.alt && altKeycode_ == 0)
        return false;
    const std::optional<KeyPosition> position = keyboard_.find(keysym);
    if (!position)
        return typeOnSpareKeycode(keysym, key.alt);
    if (position->shift && shiftKeycode_ == 0)
        return false;
    tap(position->keycode, position->shift, key.alt);
    return true;
}

// The keysym goes on an unused keycode while it is typed. Clients read the new
// map when they see the mapping change, so the pauses let them catch up before
// the key arrives and before the keycode is cleared again.
bool X11KeystrokeSender::typeOnSpareKeycode(xcb_keysym_t keysym, bool alt) {
    const xcb_keycode_t spare = keyboard_.spareKeycode();
    if (spare == 0)
        return false;
    const auto columns = static_cast<uint8_t>(keyboard_.keysymsPerKeycode());
    // The request replaces the keycode's whole row, so the row has as many columns as the server's
    // map. The first two hold the same keysym, which gives the character with or without Shift.
    std::vector<xcb_keysym_t> keysymsOnKey(columns, keysyms::noSymbol);
    keysymsOnKey[0] = keysym;
    if (columns > 1)
        keysymsOnKey[1] = keysym;
    xcb_connection_t* c = connection_.xcb();
    if (!connection_.succeeded(
            xcb_change_keyboard_mapping_checked(c, 1, spare, columns, keysymsOnKey.data())))
        return false;
    pause();
    tap(spare, false, alt);
    // The server must have handled the tap before the keycode is cleared.
    connection_.sync();
    pause();
    // Clearing makes the keycode spare again. keyboard_ never learns of the change, so the next
    // character the map lacks gets the same keycode. A failure here returns false although the key
    // was tapped.
    const std::vector<xcb_keysym_t> cleared(columns, keysyms::noSymbol);
    return connection_.succeeded(
        xcb_change_keyboard_mapping_checked(c, 1, spare, columns, cleared.data()));
}

// The modifiers enclose the key and come up in reverse order: Alt down, Shift down, key down, key
// up, Shift up, Alt up. The events are only buffered until the pause at the end flushes them.
void X11KeystrokeSender::tap(xcb_keycode_t keycode, bool shift, bool alt) {
    if (alt)
        press(altKeycode_, true);
    if (shift)
        press(shiftKeycode_, true);
    press(keycode, true);
    press(keycode, false);
    if (shift)
        press(shiftKeycode_, false);
    if (alt)
        press(altKeycode_, false);
    pause();
}

void X11KeystrokeSender::press(xcb_keycode_t keycode, bool down) {
    xcb_test_fake_input(connection_.xcb(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void X11KeystrokeSender::pause() {
    // Without the flush the events could sit in xcb's buffer during the sleep, and the pause would
    // not separate them from the next key.
    xcb_flush(connection_.xcb());
    std::this_thread::sleep_for(pause_);
}
