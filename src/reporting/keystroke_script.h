#pragma once

#include "platform/keystroke_notation.h"

#include <QString>
#include <QStringList>

// True only for "E"; every other language, "e" included, gets the German menus.
bool usesEnglishMenus(const QString& spreadsheetLanguage);

// The 17 sends that open the macro file, open the working copy and run the
// macro, one entry per send. Both paths are escaped.
QStringList spreadsheetScript(const QString& spreadsheetLanguage, const QString& macroPath,
                              const QString& workingCopyPath);
