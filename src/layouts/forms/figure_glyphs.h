#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <optional>

class QPaintDevice;

// The glyphs of a line of text made only of figures, signs and spaces, put
// together from what shaping gave for each character alone and for each pair
// of neighbours (which carries the kerning). For such characters that is what
// shaping the whole line gives, at a fraction of its cost.
class FigureGlyphs {
public:
    struct Line {
        QGlyphRun glyphs; // positions from the line's top left
        qreal width = 0;
        qreal height = 0;
    };

    // Nothing when a character may take a shape from more than its
    // neighbour, or comes from another font than the rest.
    std::optional<Line> lineOf(const QString& text, const QFont& font, const QPaintDevice* device);

    // What was shaped belongs to one font at one resolution.
    void forget();

private:
    struct Glyph {
        QRawFont font;
        quint32 index = 0;
        QPointF position;
        qreal advance = 0;
        qreal height = 0;
    };
    const Glyph* glyphOf(QChar c);
    std::optional<QPointF> stepBetween(QChar first, QChar second);

    QFont font_;
    int resolution_ = 0;
    const QPaintDevice* device_ = nullptr;
    QHash<char16_t, std::optional<Glyph>> glyphs_;
    QHash<quint32, std::optional<QPointF>> steps_;
};
