#pragma once

#include <QByteArray>

// Renames a file without ever replacing one that already has the new name:
// false when that name is taken or the rename fails. Native paths.
bool renameRefusing(const QByteArray& from, const QByteArray& to);
