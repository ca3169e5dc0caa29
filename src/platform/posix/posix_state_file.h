#pragma once

#include "platform/state_file.h"

// A state file at a native path. Its folder is made, private to the user,
// when the file is first written.
class PosixStateFile : public StateFile {
public:
    // Larger files are not the program's: they read as damaged.
    static constexpr qint64 maxSize = 1024 * 1024;

    explicit PosixStateFile(QString nativePath);

    // $XDG_STATE_HOME/tarvio/<name>, or ~/.local/state/tarvio/<name>.
    static QString defaultPath(const QString& name);

    std::optional<QByteArray> read() override;
    bool replace(const QByteArray& contents) override;
    bool remove() override;
    QString setAside() override;

    const QString& path() const { return path_; }

private:
    QString path_;
};
