#include "platform/x11/x11_keyboard_map.h"

#include <QChar>

namespace {

constexpr xcb_keysym_t unicodeKeysymBase = 0x01000000;

// The code point a keysym of a character stands for; 0 for other keysyms.
char32_t characterOfKeysym(xcb_keysym_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return keysym;
    if (keysym > unicodeKeysymBase && keysym <= unicodeKeysymBase + 0x10ffff)
        return keysym - unicodeKeysymBase;
    return 0;
}

// The core protocol gives a key with one keysym the upper case of a letter on
// its shifted level, and any other keysym again.
xcb_keysym_t impliedShiftedKeysym(xcb_keysym_t unshifted) {
    const char32_t c = characterOfKeysym(unshifted);
    if (c == 0)
        return unshifted;
    const char32_t upper = QChar::toUpper(c);
    if (upper == c)
        return unshifted;
    return keysymForCharacter(upper);
}

} // namespace

xcb_keysym_t keysymForCharacter(char32_t character) {
    if (character == U'\t')
        return keysyms::tab;
    if (character == U'\n' || character == U'\r')
        return keysyms::returnKey;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return character;
    if (character < 0xa0 || character > 0x10ffff)
        return keysyms::noSymbol;
    return unicodeKeysymBase + character;
}

X11KeyboardMap::X11KeyboardMap(xcb_keycode_t firstKeycode, int keysymsPerKeycode,
                               std::vector<xcb_keysym_t> keysyms,
                               std::vector<xcb_keycode_t> modifierKeycodes)
    : first_(firstKeycode), perKeycode_(keysymsPerKeycode), keysyms_(std::move(keysyms)),
      modifierKeycodes_(std::move(modifierKeycodes)) {}

xcb_keysym_t X11KeyboardMap::at(xcb_keycode_t keycode, int column) const {
    if (keycode < first_ || column >= perKeycode_)
        return keysyms::noSymbol;
    const size_t index = static_cast<size_t>(keycode - first_) * perKeycode_ + column;
    return index < keysyms_.size() ? keysyms_[index] : keysyms::noSymbol;
}

xcb_keysym_t X11KeyboardMap::keysymAt(xcb_keycode_t keycode, bool shift) const {
    const xcb_keysym_t unshifted = at(keycode, 0);
    if (!shift)
        return unshifted;
    const xcb_keysym_t shifted = at(keycode, 1);
    return shifted != keysyms::noSymbol ? shifted : impliedShiftedKeysym(unshifted);
}

std::optional<KeyPosition> X11KeyboardMap::find(xcb_keysym_t keysym) const {
    if (keysym == keysyms::noSymbol || perKeycode_ == 0)
        return std::nullopt;
    const int count = static_cast<int>(keysyms_.size()) / perKeycode_;
    for (const bool shift : {false, true}) {
        for (int i = 0; i < count; ++i) {
            const auto keycode = static_cast<xcb_keycode_t>(first_ + i);
            if (keysymAt(keycode, shift) == keysym)
                return KeyPosition{keycode, shift};
        }
    }
    return std::nullopt;
}

xcb_keycode_t X11KeyboardMap::spareKeycode() const {
    if (perKeycode_ == 0)
        return 0;
    const int count = static_cast<int>(keysyms_.size()) / perKeycode_;
    for (int i = count - 1; i >= 0; --i) {
        const auto keycode = static_cast<xcb_keycode_t>(first_ + i);
        bool empty = true;
        for (int column = 0; column < perKeycode_ && empty; ++column)
            empty = at(keycode, column) == keysyms::noSymbol;
        if (empty)
            return keycode;
    }
    return 0;
}
