#pragma once

#include <QtGlobal>

// A top-level window of the desktop, named by its X window id. 0 is no window.
using WindowId = quint32;
constexpr WindowId noWindow = 0;
