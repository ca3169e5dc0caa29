#pragma once

#include <QRect>

// Lengths of the window tables are twips, 1440 to the inch. The screen's
// logical DPI turns them into device-independent pixels: at 96 DPI a pixel
// is 15 twips.
inline constexpr int twipsPerInch = 1440;

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

int twipsToPixels(int twips, double dotsPerInch);
int pixelsToTwips(int pixels, double dotsPerInch);

class TwipsScale {
public:
    TwipsScale() = default;
    TwipsScale(double dotsPerInchX, double dotsPerInchY) : dpiX(dotsPerInchX), dpiY(dotsPerInchY) {}

    int toPixelsX(int twips) const { return twipsToPixels(twips, dpiX); }
    int toPixelsY(int twips) const { return twipsToPixels(twips, dpiY); }
    int toTwipsX(int pixels) const { return pixelsToTwips(pixels, dpiX); }
    int toTwipsY(int pixels) const { return pixelsToTwips(pixels, dpiY); }
    QRect toPixels(const TwipsRect& rect) const;

    double dotsPerInchX() const { return dpiX; }
    double dotsPerInchY() const { return dpiY; }

private:
    double dpiX = 96.0;
    double dpiY = 96.0;
};
