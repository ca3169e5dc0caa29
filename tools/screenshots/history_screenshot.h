#pragma once

#include <QDir>

// Renders the cost history window over a year of made-up journals into
// history.png. False when it could not be written.
bool saveHistoryScreenshot(const QDir& folder);
