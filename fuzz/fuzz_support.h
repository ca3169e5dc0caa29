#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

// A property every input must keep. The build defines NDEBUG, so assert() would
// vanish; a broken property ends the run and libFuzzer keeps the input.
inline void require(bool holds, const char* property, const QString& detail = QString()) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", property, qUtf8Printable(detail));
    std::abort();
}

// Text as it arrives from outside: bytes read as UTF-8, so the result is
// always well-formed (bad sequences become U+FFFD).
inline QString takeText(FuzzedDataProvider& input, size_t maxBytes = 64) {
    const std::string bytes = input.ConsumeRandomLengthString(maxBytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline QByteArray takeRest(FuzzedDataProvider& input) {
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Shows bytes with every byte outside printable ASCII escaped.
inline QString shown(const QByteArray& bytes) {
    QString text = QStringLiteral("b\"");
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7f && byte != '\\'
                    ? QString(QChar(byte))
                    : QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text + u'"';
}

// Shows a text with its code points, so an invisible difference is visible.
inline QString shown(const QString& text) {
    QString codes;
    for (const uint c : text.toUcs4())
        codes += QStringLiteral(" U+%1").arg(c, 4, 16, QLatin1Char('0'));
    return u'"' + text + QStringLiteral("\" [") + codes.trimmed() + u']';
}
