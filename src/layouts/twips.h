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
    TwipsScale(double dotsPerInchX, double dotsPerInchY)
        : dpiX_(dotsPerInchX), dpiY_(dotsPerInchY) {}

    int toPixelsX(int twips) const { return twipsToPixels(twips, dpiX_); }
    int toPixelsY(int twips) const { return twipsToPixels(twips, dpiY_); }
    int toTwipsX(int pixels) const { return pixelsToTwips(pixels, dpiX_); }
    int toTwipsY(int pixels) const { return pixelsToTwips(pixels, dpiY_); }
    QRect toPixels(const TwipsRect& rect) const;

    double dotsPerInchX() const { return dpiX_; }
    double dotsPerInchY() const { return dpiY_; }

private:
    double dpiX_ = 96.0;
    double dpiY_ = 96.0;
};
