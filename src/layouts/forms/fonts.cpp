#include "layouts/forms/fonts.h"

#include "layouts/window_layouts.h"

QStringList windowFontSubstitutes() {
    // Arimo is Liberation Sans under its other name; Nimbus Sans (Helvetica's
    // metrics) and DejaVu Sans come with the base fonts of most systems.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
}

void installFontSubstitutions() {
    static const bool installed = [] {
        QFont::insertSubstitutions(msSansSerif, windowFontSubstitutes());
        QFont::insertSubstitutions(arial, windowFontSubstitutes());
        return true;
    }();
    (void)installed;
}

QFont makeFont(const FontSpec& wanted) {
    installFontSubstitutions();
    QFont font(wanted.family);
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    font.setUnderline(wanted.underline);
    return font;
}
