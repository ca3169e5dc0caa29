#pragma once

#include "platform/text_file.h"

// A text file at a native path.
class PosixTextFile : public TextFile {
public:
    explicit PosixTextFile(QString nativePath);

    Contents read(qint64 maxSize) const override;
    bool replace(const QByteArray& text) const override;

private:
    QString path_;
};
