#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file in one step: it holds either its old or its new contents,
// never a part of either, and once this returns true the new contents are on
// the disk and survive a crash or a power cut.
//
// The contents go to a temporary file beside the target, every write, the flush
// and the close are checked, the file is synced, renamed over the target and the
// directory is synced. A link is followed, so the file it points to is replaced.
// A new file gets mode 0600; a replaced one keeps its mode. On any failure before
// the rename the old file is untouched and the temporary file is removed; false
// is returned, with the reason in error where one is given.
bool replaceFileDurably(const QString& nativePath, const QByteArray& contents,
                        QString* error = nullptr);
