#pragma once

#include "layouts/main_window_buttons.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// The help line of a main-window button.
QString helpTextFor(MainButton button);

// Where the strip goes: directly under the main window's outer frame and
// left-aligned with it, in screen twips.
QPoint helpStripTopLeft(const QRect& mainWindowFrame);

// The help strip under the main window. The main window feeds it its mouse
// moves and the strip's own timer tick and destruction; it answers with what
// to show or whether to destroy the strip. The state is the shared helpShown
// flag: true from the hover that decides to show a strip until that strip is
// destroyed, so hovers in between change nothing.
class HoverHelp {
public:
    // A mouse move over a button. Returns the text of the strip to create
    // (then show, then set its text) when none is shown.
    std::optional<QString> buttonHovered(MainButton button);
    // A mouse move over the bare background of the main window: true when the
    // strip should be destroyed now.
    bool backgroundHovered() const { return helpShown_; }
    // The strip's timer tick: true when the strip should be destroyed now.
    bool timerTicked() const { return helpShown_; }
    // The strip has been destroyed.
    void destroyed() { helpShown_ = false; }

    bool helpShown() const { return helpShown_; }

private:
    bool helpShown_ = false;
};
