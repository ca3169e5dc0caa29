#pragma once

#include "layouts/forms/form.h"

class QLabel;

// The help strip `help`: one line under the main window, made afresh for
// every appearance and unloaded by its own timer or by a mouse move over the
// main window's background. It never takes the focus, so the main window
// stays active and usable while it shows.
class HelpWindow : public Form {
    Q_OBJECT
public:
    // The strip places itself under the anchor's outer frame (the main
    // window); without an anchor it stays where its table puts it.
    explicit HelpWindow(const QWidget* anchor, WindowFrames* frames = nullptr);

    void setHelpText(const QString& text);
    QString helpText() const;

    // The close timer's handler, public so that a test can run it without waiting.
    void closeTimerTicked();

signals:
    // The strip has moved into place, over whatever was under it.
    void placed();
    // The close timer has run out.
    void closeTimeReached();

protected:
    // Placement: directly under the main window's outer frame, left-aligned with it.
    void load() override;
    void hideEvent(QHideEvent* event) override;

private:
    const QWidget* const anchor_;
    QLabel* const helpLabel_;
    QTimer* const closeTimer_;
};
