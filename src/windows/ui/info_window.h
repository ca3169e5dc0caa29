#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

// The information window `INFO`: a static panel naming the program. It has
// no behaviour of its own; the reporting, settings and explanation windows
// show, hide and unload it (windows.info) as they come and go.
class InfoWindow : public Form {
    Q_OBJECT
public:
    explicit InfoWindow(ProgramWindows& windows);

private:
    void addLine(const QString& name, const QString& text, int topTwips);

    ProgramWindows& windows;
};
