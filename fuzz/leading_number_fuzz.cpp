// The number at the start of any text: always a finite number, decided by the
// start of the text alone, and a number written plainly before other text is
// read as that number.

#include "fuzz_support.h"
#include "settings/leading_number.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto whole = input.ConsumeIntegral<uint32_t>();
    const auto hundredths = input.ConsumeIntegralInRange<uint32_t>(0, 99);
    const QString rest = takeText(input, 4096);

    const double value = leadingNumber(rest);
    require(std::isfinite(value), "the number is finite", shown(rest));
    require(leadingNumber(rest + QStringLiteral("x1")) == value,
            "text after the number does not count", shown(rest));

    // What the program itself stores: plain digits with "." and then anything.
    const QString number = QStringLiteral("%1.%2").arg(whole).arg(hundredths, 2, 10, QChar(u'0'));
    const bool continuesNumber =
        !rest.isEmpty() && ((rest[0] >= u'0' && rest[0] <= u'9') || rest[0] == u'.');
    if (!continuesNumber) {
        const double expected = number.toDouble();
        require(leadingNumber(number + rest) == expected, "a plain number is read before any text",
                shown(number + rest));
        require(leadingNumber(QStringLiteral("  -") + number + rest) == -expected,
                "a sign and spaces are allowed", shown(number + rest));
    }
    return 0;
}
