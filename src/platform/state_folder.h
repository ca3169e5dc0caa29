#pragma once

#include <QString>

// A file of the program's state folder: $XDG_STATE_HOME/tarvio/<name>, or
// ~/.local/state/tarvio/<name> where that is not set or not absolute.
QString stateFolderFile(const QString& name);
