#include "layouts/forms/figure_glyphs.h"

#include <QPaintDevice>
#include <QTextLayout>
#include <algorithm>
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

quint32 pairKey(QChar first, QChar second) {
    return (quint32(first.unicode()) << 16) | second.unicode();
}

struct ShapedLine {
    QList<QGlyphRun> runs;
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
    return ShapedLine{layout.glyphRuns(),
                      std::max(line.horizontalAdvance(), line.naturalTextWidth()), line.height()};
}

} // namespace

std::optional<FigureGlyphs::Line> FigureGlyphs::lineOf(const QString& text, const QFont& font,
                                                       const QPaintDevice* device) {
    if (text.isEmpty() || !device || !std::all_of(text.begin(), text.end(), keepsItsShape))
        return std::nullopt;
    if (font != font_ || device->logicalDpiY() != resolution_)
        startWith(font, device);
    if (contextual_)
        return std::nullopt;
    if (std::optional<Line> known = fromKnownPairs(text))
        return known;
    return learnFrom(text, device);
}

namespace {

using FontKey = std::pair<QString, int>;

std::map<FontKey, std::unique_ptr<FigureGlyphs>>& glyphsOfFonts() {
    static std::map<FontKey, std::unique_ptr<FigureGlyphs>> fonts;
    return fonts;
}

} // namespace

// The key leaves a few of a font's settings out; lineOf compares the font
// itself and starts anew for another.
FigureGlyphs& FigureGlyphs::of(const QFont& font, const QPaintDevice& device) {
    std::unique_ptr<FigureGlyphs>& glyphs = glyphsOfFonts()[{font.key(), device.logicalDpiY()}];
    if (!glyphs)
        glyphs = std::make_unique<FigureGlyphs>();
    return *glyphs;
}

// Labels keep the glyphs of their font by address: they are emptied, not removed.
void FigureGlyphs::forgetAll() {
    for (auto& [key, glyphs] : glyphsOfFonts())
        glyphs->forget();
}

void FigureGlyphs::forget() {
    glyphs_.clear();
    steps_.clear();
    contextual_ = false;
}

void FigureGlyphs::startWith(const QFont& font, const QPaintDevice* device) {
    forget();
    font_ = font;
    resolution_ = device->logicalDpiY();
    learnCommonFigures(device);
}

// A meter's figures go through most pairs of digits in its first minutes;
// learnt one line at a time, each new pair would cost a tick a shaping.
// Every character alone and every pair once, up front, costs less than one
// line a tick for the first minutes.
void FigureGlyphs::learnCommonFigures(const QPaintDevice* device) {
    const QString figures = QStringLiteral("0123456789:.,");
    QString everyPair;
    everyPair.reserve(2 * figures.size() * figures.size());
    for (const QChar first : figures) {
        learnFrom(QString(first), device);
        for (const QChar second : figures)
            everyPair.append(first).append(second);
    }
    learnFrom(everyPair, device);
}

std::optional<FigureGlyphs::Line> FigureGlyphs::fromKnownPairs(const QString& text) const {
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    const Glyph* previous = nullptr;
    QChar previousChar;
    QPointF at;
    for (const QChar c : text) {
        const auto glyph = glyphs_.constFind(c.unicode());
        if (glyph == glyphs_.cend())
            return std::nullopt;
        if (previous) {
            const auto step = steps_.constFind(pairKey(previousChar, c));
            if (step == steps_.cend())
                return std::nullopt;
            at += *step;
        } else if (glyph->lead) {
            at = *glyph->lead;
        } else {
            return std::nullopt;
        }
        indexes.append(glyph->index);
        positions.append(at);
        previous = &*glyph;
        previousChar = c;
    }
    if (!previous->tail)
        return std::nullopt;
    Line line;
    line.glyphs.setRawFont(previous->font);
    line.glyphs.setGlyphIndexes(indexes);
    line.glyphs.setPositions(positions);
    line.width = at.x() + *previous->tail;
    line.height = height_;
    return line;
}

// The line is drawn as shaped; what it shows of each character and pair is
// kept. Where it differs from what an earlier line showed, a glyph's shape
// or place depends on more than its neighbour in this font.
std::optional<FigureGlyphs::Line> FigureGlyphs::learnFrom(const QString& text,
                                                          const QPaintDevice* device) {
    const ShapedLine shaped = shape(text, font_, device);
    if (shaped.runs.size() != 1)
        return std::nullopt;
    const QGlyphRun& run = shaped.runs.front();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (indexes.size() != text.size() || positions.size() != text.size())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto glyph = glyphs_.find(text[i].unicode());
        if (glyph == glyphs_.end())
            glyph = glyphs_.insert(text[i].unicode(), Glyph{run.rawFont(), indexes[i], {}, {}});
        else if (glyph->font != run.rawFont() || glyph->index != indexes[i])
            contextual_ = true;
        if (i == 0 && !glyph->lead)
            glyph->lead = positions[i];
        if (i == text.size() - 1 && !glyph->tail)
            glyph->tail = shaped.advance - positions[i].x();
        if (i > 0 && !learnPair(text[i - 1], text[i], positions[i] - positions[i - 1]))
            contextual_ = true;
    }
    height_ = shaped.height;
    if (contextual_)
        return std::nullopt;
    return Line{run, shaped.advance, shaped.height};
}

bool FigureGlyphs::learnPair(QChar first, QChar second, QPointF step) {
    const quint32 key = pairKey(first, second);
    const auto known = steps_.constFind(key);
    if (known != steps_.cend())
        return known->x() == step.x() && known->y() == step.y();
    if (steps_.size() >= mostPairs)
        steps_.clear();
    steps_.insert(key, step);
    return true;
}
