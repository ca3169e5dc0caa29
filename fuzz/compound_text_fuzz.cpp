// Compound text: any bytes decode without reading past them into no more
// characters than bytes, and every title without control characters comes
// back from its encoding as it was.

#include "fuzz_support.h"
#include "platform/x11/compound_text.h"

namespace {

bool holdsControls(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = decodeCompoundText(bytes);
    require(decoded.size() <= bytes.size(), "no more characters than bytes", shown(decoded));

    const QString title = QString::fromUtf8(bytes);
    if (!holdsControls(title)) {
        const QString back = decodeCompoundText(encodeCompoundText(title));
        require(back == title, "a title comes back from its encoding",
                shown(title) + QStringLiteral(" -> ") + shown(back));
    }
    return 0;
}
