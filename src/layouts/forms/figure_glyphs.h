#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <map>
#include <memory>
#include <optional>

class QPaintDevice;

// The glyphs of a line of text made only of figures, signs and spaces. A line
// is shaped whole the first time one of its characters or neighbouring pairs
// is new, and what it shows is kept: each character's glyph and the step from
// each character to the next (its advance with the pair's kerning). A line of
// known pairs is then put together from them, which is what shaping it whole
// gives for such characters, at a fraction of the cost.
class FigureGlyphs {
public:
    struct Line {
        QGlyphRun glyphs; // positions from the line's top left
        qreal width = 0;
        qreal height = 0;
    };

    // The glyphs of one font at one resolution, which every label in that
    // font shares: the meter's times stand in several labels.
    static FigureGlyphs& of(const QFont& font, const QPaintDevice& device);
    // After a change of the fonts the program may draw with.
    static void forgetAll();

    // Nothing when a character may take a shape from more than its
    // neighbour, or comes from another font than the rest.
    std::optional<Line> lineOf(const QString& text, const QFont& font, const QPaintDevice* device);

private:
    struct Glyph {
        QRawFont font;
        quint32 index = 0;
        std::optional<QPointF> lead; // where it stands first in a line
        std::optional<qreal> tail;   // from where it stands last to the line's end
    };
    void startWith(const QFont& font, const QPaintDevice* device);
    void learnCommonFigures(const QPaintDevice* device);
    void forget();
    std::optional<Line> fromKnownPairs(const QString& text) const;
    std::optional<Line> learnFrom(const QString& text, const QPaintDevice* device);
    bool learnPair(QChar first, QChar second, QPointF step);

    QFont font_;
    int resolution_ = 0;
    qreal height_ = 0;
    // Shaping a line gave what no pair explains: every line is left to Qt.
    bool contextual_ = false;
    QHash<char16_t, Glyph> glyphs_;
    QHash<quint32, QPointF> steps_;
};
