#pragma once

#include "platform/line_log.h"

#include <QString>

// A log at a native path. Its folder is made, private to the user, when the
// log is first written, and the log itself is the owner's alone.
class PosixLineLog : public LineLog {
public:
    explicit PosixLineLog(QString nativePath);

    bool append(const QByteArray& lines) override;
    QByteArray tail(qsizetype maxBytes) override;

    const QString& path() const { return path_; }

private:
    QString path_;
};
