#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One small private file of the program's own state, always replaced whole.
class StateFile {
public:
    virtual ~StateFile() = default;

    // The contents; nothing when there is no such file. A file that exists but
    // cannot be read gives empty contents, so that it is never taken for none.
    virtual std::optional<QByteArray> read() = 0;
    // Replaces the file in one step; true once the new contents are on disk.
    virtual bool replace(const QByteArray& contents) = 0;
    // True when the file is gone, also when there was none.
    virtual bool remove() = 0;
    // Moves the file to a name of its own beside it that no file had, and
    // returns that name; empty when it could not be moved.
    virtual QString setAside() = 0;
};
