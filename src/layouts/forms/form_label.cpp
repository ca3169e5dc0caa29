#include "layouts/forms/form_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

FormLabel::FormLabel(QWidget* parent, bool bordered) : QLabel(parent), bordered_(bordered) {
    if (bordered_)
        setContentsMargins(1, 1, 1, 1);
}

void FormLabel::paintEvent(QPaintEvent* event) {
    if (!drawsPlainLine() || !drawFigures())
        QLabel::paintEvent(event);
    if (bordered_)
        drawBorder();
}

void FormLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
        FigureGlyphs::forgetAll();
        break;
    case QEvent::FontChange:
        figures_ = nullptr;
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

// What else Qt's label does (frames, indents, wrapping, rich text, mnemonics,
// style sheets, a style's own way with text) stays with it.
bool FormLabel::drawsPlainLine() const {
    const QFont& shown = font();
    return !text().isEmpty() && textFormat() == Qt::PlainText && !wordWrap() && !buddy() &&
           margin() == 0 && indent() <= 0 && frameWidth() == 0 && isEnabled() &&
           alignment() == (Qt::AlignLeft | Qt::AlignTop) && focusPolicy() == Qt::NoFocus &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           !testAttribute(Qt::WA_StyleSheet) && !shown.underline() && !shown.overline() &&
           !shown.strikeOut() && style()->name().compare(u"fusion", Qt::CaseInsensitive) == 0;
}

// Where the line would not fit, Qt clips it to the contents; it is left to Qt then.
bool FormLabel::drawFigures() {
    if (!figures_)
        figures_ = &FigureGlyphs::of(font(), *this);
    const std::optional<FigureGlyphs::Line> line = figures_->lineOf(text(), font(), this);
    const QRect area = contentsRect();
    if (!line || line->width > area.width() || line->height > area.height())
        return false;
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(area.topLeft(), line->glyphs);
    return true;
}

void FormLabel::drawBorder() {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
