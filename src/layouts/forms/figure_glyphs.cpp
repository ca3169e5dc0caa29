#include "layouts/forms/figure_glyphs.h"

#include <QPaintDevice>
#include <QTextLayout>
#include <vector>

namespace {

// Many pairs are only met by a label that shows changing free text.
constexpr qsizetype mostPairs = 4096;

// Signs of no script and no direction of their own take their shape and
// place from their neighbours at most. Letters may join in ligatures and
// take a script's own forms, and marks sit on what precedes them: a line
// with any of them is shaped whole.
bool keepsItsShape(QChar c) {
    if (c.isSurrogate() || c.script() != QChar::Script_Common)
        return false;
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

struct ShapedGlyph {
    QRawFont font;
    quint32 index = 0;
    QPointF position;
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    qreal advance = 0;
    qreal height = 0;
};

// As a label lays out its single line of plain text: left to right, from
// the top left, with no width to break at.
ShapedLine shape(const QString& text, const QFont& font, const QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    ShapedLine shaped;
    shaped.advance = std::max(line.horizontalAdvance(), line.naturalTextWidth());
    shaped.height = line.height();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            shaped.glyphs.push_back({run.rawFont(), indexes[i], positions[i]});
    }
    return shaped;
}

bool sameGlyph(const ShapedGlyph& shaped, const QRawFont& font, quint32 index) {
    return shaped.font == font && shaped.index == index;
}

} // namespace

std::optional<FigureGlyphs::Line> FigureGlyphs::lineOf(const QString& text, const QFont& font,
                                                       const QPaintDevice* device) {
    if (text.isEmpty() || !device)
        return std::nullopt;
    if (font != font_ || device != device_ || device->logicalDpiY() != resolution_) {
        forget();
        font_ = font;
        device_ = device;
        resolution_ = device->logicalDpiY();
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    const Glyph* previous = nullptr;
    QChar previousChar;
    QPointF at;
    for (const QChar c : text) {
        const Glyph* glyph = glyphOf(c);
        if (!glyph || (previous && glyph->font != previous->font))
            return std::nullopt;
        if (previous) {
            const std::optional<QPointF> step = stepBetween(previousChar, c);
            if (!step)
                return std::nullopt;
            at += *step;
        } else {
            at = glyph->position;
        }
        indexes.append(glyph->index);
        positions.append(at);
        previous = glyph;
        previousChar = c;
    }
    Line line;
    line.glyphs.setRawFont(previous->font);
    line.glyphs.setGlyphIndexes(indexes);
    line.glyphs.setPositions(positions);
    line.width = at.x() - previous->position.x() + previous->advance;
    line.height = previous->height;
    return line;
}

void FigureGlyphs::forget() {
    glyphs_.clear();
    steps_.clear();
}

const FigureGlyphs::Glyph* FigureGlyphs::glyphOf(QChar c) {
    auto known = glyphs_.constFind(c.unicode());
    if (known == glyphs_.cend()) {
        std::optional<Glyph> glyph;
        if (keepsItsShape(c)) {
            const ShapedLine shaped = shape(QString(c), font_, device_);
            if (shaped.glyphs.size() == 1) {
                const ShapedGlyph& only = shaped.glyphs.front();
                glyph = Glyph{only.font, only.index, only.position, shaped.advance, shaped.height};
            }
        }
        known = glyphs_.insert(c.unicode(), glyph);
    }
    return known->has_value() ? &**known : nullptr;
}

// From the first character's glyph to the second's when shaped together:
// the first one's advance with whatever kerning the pair has.
std::optional<QPointF> FigureGlyphs::stepBetween(QChar first, QChar second) {
    const quint32 key = (quint32(first.unicode()) << 16) | second.unicode();
    auto known = steps_.constFind(key);
    if (known != steps_.cend())
        return *known;
    if (steps_.size() >= mostPairs)
        steps_.clear();
    std::optional<QPointF> step;
    const Glyph* one = glyphOf(first);
    const Glyph* two = glyphOf(second);
    const ShapedLine shaped = shape(QString(first) + second, font_, device_);
    if (one && two && shaped.glyphs.size() == 2 &&
        sameGlyph(shaped.glyphs[0], one->font, one->index) &&
        sameGlyph(shaped.glyphs[1], two->font, two->index))
        step = shaped.glyphs[1].position - shaped.glyphs[0].position;
    steps_.insert(key, step);
    return step;
}
