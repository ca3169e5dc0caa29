#include "layouts/twips.h"

#include <cmath>

int twipsToPixels(int twips, double dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

int pixelsToTwips(int pixels, double dotsPerInch) {
    if (dotsPerInch <= 0.0)
        return 0;
    return static_cast<int>(std::lround(pixels * twipsPerInch / dotsPerInch));
}

QRect TwipsScale::toPixels(const TwipsRect& rect) const {
    // Each edge is rounded on its own, so that controls that touch in twips
    // still touch in pixels.
    const int left = toPixelsX(rect.left);
    const int top = toPixelsY(rect.top);
    const int right = toPixelsX(rect.left + rect.width);
    const int bottom = toPixelsY(rect.top + rect.height);
    return QRect(left, top, right - left, bottom - top);
}
