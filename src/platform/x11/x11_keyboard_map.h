#pragma once

#include <QList>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

// The X keysym that types a character: Latin-1 keysyms equal their code, the
// others are 0x01000000 plus the code point. 0 for a character no key types.
xcb_keysym_t keysymForCharacter(char32_t character);

namespace keysyms {
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t tab = 0xff09;
constexpr xcb_keysym_t shiftLeft = 0xffe1;
constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t noSymbol = 0;
} // namespace keysyms

// Where a keysym is found in the core keyboard map.
struct KeyPosition {
    xcb_keycode_t keycode = 0;
    bool shift = false;
};

// A copy of the server's core keyboard and modifier maps.
class X11KeyboardMap {
public:
    X11KeyboardMap() = default;
    X11KeyboardMap(xcb_keycode_t firstKeycode, int keysymsPerKeycode,
                   std::vector<xcb_keysym_t> keysyms, std::vector<xcb_keycode_t> modifierKeycodes);

    // On the first level of a key, or on the second with Shift. Levels reached
    // only through other modifiers (AltGr) are not used: such a character goes
    // on a spare keycode instead.
    std::optional<KeyPosition> find(xcb_keysym_t keysym) const;
    // A keycode without any keysym, highest first; 0 when there is none.
    xcb_keycode_t spareKeycode() const;
    int keysymsPerKeycode() const { return perKeycode_; }
    // The keycodes of all eight modifiers.
    const std::vector<xcb_keycode_t>& modifierKeycodes() const { return modifierKeycodes_; }
    // The keysym a key gives, with or without Shift.
    xcb_keysym_t keysymAt(xcb_keycode_t keycode, bool shift) const;

private:
    xcb_keysym_t at(xcb_keycode_t keycode, int column) const;

    xcb_keycode_t first_ = 0;
    int perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::vector<xcb_keycode_t> modifierKeycodes_;
};
