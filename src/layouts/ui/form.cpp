#include "layouts/ui/form.h"

#include "layouts/ui/form_builder.h"

#include <QCloseEvent>

Form::Form(const WindowLayout& layout, QWidget* parent, WindowFrames* frames)
    : QWidget(parent), table(layout), scale(screenTwipsScale()), windowFrames(frames) {
    applyWindowLayout(*this, table, scale);
    buildControls(*this, table, scale);
}

void Form::closeEvent(QCloseEvent* event) {
    if (table.frame == FrameKind::Special && event->spontaneous()) {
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
    if (table.frame == FrameKind::Special && windowFrames && !event->spontaneous())
        windowFrames->titleBarOnly(WindowId(winId()));
    // The first control in keyboard order has the focus when a window
    // appears, as long as nothing else took it first.
    if (focusWidget())
        return;
    for (const ControlLayout* entry : table.focusOrder()) {
        auto* widget = control<QWidget>(entry->name);
        if (widget && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
