#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

// The help strip `help`: one line under the main window, made afresh for
// every appearance and unloaded by its own timer or by a mouse move over the
// main window's background. It never takes the focus, so the main window
// stays active and usable while it shows.
class HelpWindow : public Form {
    Q_OBJECT
public:
    explicit HelpWindow(ProgramWindows& windows);

    void setHelpText(const QString& text);
    QString helpText() const;

    // Timer1's handler, public so that a test can run it without waiting.
    void timer1Timer();

protected:
    // Placement: directly under the main window's outer frame, left-aligned with it.
    void load() override;
    void hideEvent(QHideEvent* event) override;

private:
    ProgramWindows& windows;
};
