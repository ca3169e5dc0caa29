#pragma once

#include <QString>
#include <QStringList>

// Text to be typed literally in the keystroke notation: "%" becomes "{%}", "{"
// becomes "{{}" and "}" becomes "{}}", so that a path can never read as a key.
QString escapeKeystrokeText(const QString& text);

// True only for "E"; every other language, "e" included, gets the German menus.
bool usesEnglishMenus(const QString& spreadsheetLanguage);

// The 17 sends that open the macro file, open the working copy and run the
// macro, one entry per send. Both paths are escaped.
QStringList spreadsheetScript(const QString& spreadsheetLanguage, const QString& macroPath,
                              const QString& workingCopyPath);
