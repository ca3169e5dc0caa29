#include "layouts/forms/form.h"

#include "layouts/forms/form_builder.h"

#include <QCloseEvent>

Form::Form(const WindowLayout& layout, QWidget* parent, WindowFrames* frames)
    : QWidget(parent), table_(layout), scale_(screenTwipsScale()), windowFrames_(frames) {
    applyWindowLayout(*this, table_, scale_);
    buildControls(*this, table_, scale_);
}

void Form::closeEvent(QCloseEvent* event) {
    if (table_.frame == FrameKind::Special && event->spontaneous()) {
        event->ignore();
        emit closeAsked();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window exists natively by now and is mapped right after this.
    if (table_.frame == FrameKind::Special && windowFrames_ && !event->spontaneous())
        windowFrames_->titleBarOnly(WindowId(winId()));
    // The first control in keyboard order has the focus when a window
    // appears, as long as nothing else took it first.
    if (focusWidget())
        return;
    for (const ControlLayout* entry : table_.focusOrder()) {
        auto* widget = control<QWidget>(entry->name);
        if (widget && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
