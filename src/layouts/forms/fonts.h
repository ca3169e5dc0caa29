#pragma once

#include "layouts/layout_types.h"

#include <QFont>
#include <QStringList>

// The windows ask for "MS Sans Serif" and "Arial". Where the machine has
// neither, Liberation Sans stands in: it has Arial's metrics, and MS Sans
// Serif is of the same width class. Installed once, before the first font.
void installFontSubstitutions();

// The sans families tried, in this order, for a missing window font.
QStringList windowFontSubstitutes();

QFont makeFont(const FontSpec& wanted);
