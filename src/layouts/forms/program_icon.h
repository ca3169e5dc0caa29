#pragma once

#include <QIcon>

// The yellow diamond road sign with the bending arrow, 32 by 32 pixels in
// 16 colours, transparent outside the diamond.
QIcon programIcon();
