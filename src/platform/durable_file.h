#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file with new contents so that after a crash or a power cut it
// holds either the old or the new contents, never a mix: the contents go to a
// temporary file beside it, are flushed to the disk, renamed over the file,
// and the folder is flushed so that the rename is kept too. True only once
// all of that is done. On any failure the old file stays as it was, the
// temporary file is gone, and error (when given) says what failed. A new file
// is readable by its owner only; an existing file keeps its permissions.
bool replaceFileDurably(const QString& nativePath, const QByteArray& contents,
                        QString* error = nullptr);
