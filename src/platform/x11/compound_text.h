#pragma once

#include <QByteArray>
#include <QString>

// Compound text, the older X text encoding of window titles (type COMPOUND_TEXT).
// The encoder writes Latin-1 as it stands and every other character in UTF-8
// segments; control characters pass as they stand, so a caller that must not
// write them (ESC begins a designation) checks first. The decoder reads ASCII,
// the ISO 8859 right halves and UTF-8 segments; characters of other sets read
// as U+FFFD, and faithful, when given, tells whether every byte was understood.
QByteArray encodeCompoundText(const QString& text);
QString decodeCompoundText(const QByteArray& bytes, bool* faithful = nullptr);
