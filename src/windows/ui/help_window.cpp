#include "windows/ui/help_window.h"

#include "layouts/window_layouts.h"
#include "windows/hover_help.h"

#include <QLabel>

HelpWindow::HelpWindow(const QWidget* anchorWindow, WindowFrames* frames)
    : Form(helpLayout(), nullptr, frames), anchor_(anchorWindow),
      helpLabel_(control<QLabel>(QStringLiteral("Label1"))),
      closeTimer_(timer(QStringLiteral("Timer1"))) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    connect(closeTimer_, &QTimer::timeout, this, &HelpWindow::closeTimerTicked);
    // A window manager's close command takes the strip away as its timer does.
    connect(this, &Form::closeAsked, this, &HelpWindow::closeTimerTicked);
}

void HelpWindow::load() {
    if (!anchor_)
        return;
    // In twips, as the strip's own table is.
    const QRect frame = anchor_->frameGeometry();
    const QPoint topLeft =
        helpStripTopLeft(QRect(twips().toTwipsX(frame.x()), twips().toTwipsY(frame.y()),
                               twips().toTwipsX(frame.width()), twips().toTwipsY(frame.height())));
    move(twips().toPixelsX(topLeft.x()), twips().toPixelsY(topLeft.y()));
    emit placed();
}

void HelpWindow::setHelpText(const QString& text) {
    helpLabel_->setText(text);
}

QString HelpWindow::helpText() const {
    return helpLabel_->text();
}

void HelpWindow::closeTimerTicked() {
    emit closeTimeReached();
}

void HelpWindow::hideEvent(QHideEvent* event) {
    // Unloading hides the strip first; its timer must not outlive it.
    closeTimer_->stop();
    Form::hideEvent(event);
}
