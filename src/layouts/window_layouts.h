#pragma once

#include "layouts/layout_types.h"

#include <array>

// The seven windows of the program. Each table lives for the whole run.
const WindowLayout& mainWindowLayout(); // form `Tarvio`
const WindowLayout& settingsLayout();
const WindowLayout& reportingLayout();
const WindowLayout& infoLayout();
const WindowLayout& explainLayout();
const WindowLayout& networkLayout();
const WindowLayout& helpLayout();

std::array<const WindowLayout*, 7> allWindowLayouts();

// Fonts that the windows ask for by name.
inline const QString msSansSerif = QStringLiteral("MS Sans Serif");
inline const QString arial = QStringLiteral("Arial");

// The font of every control that names none. The tables were drawn for it:
// a wider desktop font would cut off the ends of their fixed texts.
inline const FontSpec windowDefaultFont{msSansSerif, 8.25, false, false};
