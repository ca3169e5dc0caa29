#pragma once

#include "layouts/forms/figure_glyphs.h"

#include <QLabel>

// A form's label, with or without a single black line round it. It looks
// exactly as Qt's own label, but a text of figures and signs (a time, a sum)
// is drawn from glyphs shaped once rather than shaped anew at each paint:
// the meter's figures change every tick. Without Q_OBJECT, so that its class
// is QLabel's for everything that looks a control up.
class FormLabel : public QLabel {
public:
    FormLabel(QWidget* parent, bool bordered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // True when Qt would draw the text as one plain line at the top left of
    // the contents, in the label's own colour, with the style we know.
    bool drawsPlainLine() const;
    bool drawFigures();
    void drawBorder();

    bool bordered_;
    FigureGlyphs* figures_ = nullptr; // those of the label's font, once drawn
};
