#pragma once

#include <QByteArray>
#include <QString>

// One small text file of the user's, read whole and replaced whole.
class TextFile {
public:
    enum class Found {
        Nothing,    // there is no such file
        Unreadable, // there is one, but it cannot be read, is too large or is no regular file
        Text,
    };
    struct Contents {
        Found found = Found::Nothing;
        QByteArray text;
    };

    virtual ~TextFile() = default;

    // The text of a regular file (or of one a link points to) of at most
    // maxSize bytes. A file that is Unreadable must never be overwritten.
    virtual Contents read(qint64 maxSize) const = 0;
    // Replaces the file in one step, making its folder where it is missing;
    // true once the new text is on the disk (see durable_file.h).
    virtual bool replace(const QByteArray& text) const = 0;
};
