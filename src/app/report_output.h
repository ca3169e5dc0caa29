#pragma once

#include <QByteArray>
#include <cstdio>

// Writes a report's bytes as they are: the text is already UTF-8, and what a
// script reads from the stream must not pass through the locale's encoding.
inline void print(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
