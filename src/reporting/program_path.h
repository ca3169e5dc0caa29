#pragma once

#include "platform/dos_paths.h"

#include <QString>

// Directory paths as the reporting window shows them. A drive path keeps the
// program's own form ("c:\data", a root as "c:\"); a path outside every drive
// stays native ("/home/me/costs").

// True for a path the platform layer takes as native ("/..." or "~/...").
bool isNativePath(const QString& path);

// The drive part in lower case ("c:"), or empty for a path without one.
QString driveOf(const QString& path);
// The root directory of a drive: "c:" gives "c:\".
QString driveRoot(const QString& drive);

// One spelling per directory: the drive in lower case, no trailing separator
// except in a root, "." and ".." resolved. Empty for an empty path.
QString normalizedDirectory(const QString& path);
// The directory above, or empty in a root.
QString parentDirectory(const QString& directory);
// The directory, its separator and the name; in a root, whose path already ends
// in the separator, the separator is not doubled.
QString joinPath(const QString& directory, const QString& name);
