#pragma once

#include <QByteArray>
#include <QString>

// Compound text, the older X text encoding of window titles (type COMPOUND_TEXT).
// The encoder writes Latin-1 as it stands and every other character in UTF-8
// segments. The decoder reads ASCII, the ISO 8859 right halves and UTF-8
// segments; characters of other sets read as U+FFFD.
QByteArray encodeCompoundText(const QString& text);
QString decodeCompoundText(const QByteArray& bytes);
