/*
 * Picks the WM_NAME encoding from the title's characters and the client's own habit, which is
 * asked first and overrides both character tests.
 */
#include "platform/x11/wm_name_encoding.h"

#include <algorithm>

namespace {

bool representableInLatin1(const QString& text) {
    // Characters beyond U+FFFF fail too, as their surrogates lie above 0xff.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

bool withoutControlCharacters(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u < 0xa0);
    });
}

} // namespace

WmNameEncoding wmNameEncodingFor(const QString& title, bool clientWritesUtf8) {
    if (clientWritesUtf8)
        return WmNameEncoding::Utf8;
    if (!withoutControlCharacters(title))
        return WmNameEncoding::Keep;
    // 0x80 to 0x9f cannot reach this point.
    return representableInLatin1(title) ? WmNameEncoding::Latin1 : WmNameEncoding::Utf8;
}
