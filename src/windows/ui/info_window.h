#pragma once

#include "layouts/forms/form.h"

// The information window `INFO`: a static panel naming the program. It has
// no behaviour of its own; the program shows, hides and unloads it as the
// reporting, settings and explanation windows come and go.
class InfoWindow : public Form {
    Q_OBJECT
public:
    explicit InfoWindow(WindowFrames* frames = nullptr);

private:
    void addLine(const QString& name, const QString& text, int topTwips);
};
