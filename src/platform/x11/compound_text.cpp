/*
 * Translates between Qt strings and compound text. Encoding walks code points and gathers
 * neighbours outside Latin-1 into one UTF-8 segment. Decoding is a single pass in which the read
 * position, the character sets chosen for the left and right half, and the text so far are shared
 * state: escape sequences change the sets or bring in a whole segment, and plain bytes are read by
 * the sets then in force. Faults never stop the pass; they only clear a flag that nothing sets
 * again.
 */
#include "platform/x11/compound_text.h"

#include <QList>
#include <QStringDecoder>

namespace {

constexpr char escape = '\x1b';
constexpr unsigned char controlSequenceIntroducer = 0x9b;
const QByteArray utf8Begin = QByteArrayLiteral("\x1b%G");
const QByteArray utf8End = QByteArrayLiteral("\x1b%@");

// The ISO 8859 part whose right half an "ESC - F" designation chooses.
QByteArray rightHalfEncoding(char final) {
    switch (final) {
    case 'A':
        return "ISO-8859-1";
    case 'B':
        return "ISO-8859-2";
    case 'C':
        return "ISO-8859-3";
    case 'D':
        return "ISO-8859-4";
    case 'F':
        return "ISO-8859-7";
    case 'G':
        return "ISO-8859-6";
    case 'H':
        return "ISO-8859-8";
    case 'L':
        return "ISO-8859-5";
    case 'M':
        return "ISO-8859-9";
    case 'b':
        return "ISO-8859-15";
    // An empty name makes no valid decoder, so the designation itself is accepted and only
    // right-half bytes read under it turn into U+FFFD.
    default:
        return QByteArray();
    }
}

// Serves one run over one input, which it holds by reference: the bytes must outlive it, and
// faithful() means something only after run().
class Decoder {
public:
    explicit Decoder(const QByteArray& bytes) : bytes_(bytes) {}

    bool faithful() const { return faithful_; }

    QString run() {
        while (at_ < bytes_.size()) {
            // Unsigned, because char may be signed and 0x9b or 0xa0 would then compare as
            // negative.
            const auto byte = static_cast<unsigned char>(bytes_[at_]);
            if (byte == static_cast<unsigned char>(escape))
                readEscape();
            else if (byte == controlSequenceIntroducer)
                skipControlSequence();
            else
                readCharacter(byte);
        }
        return text_;
    }

private:
    void readCharacter(unsigned char byte) {
        ++at_;
        if (byte < 0x20 && byte != '\t' && byte != '\n')
            faithful_ = false; // no other control belongs in compound text
        // Tab and newline keep their meaning whatever set the left half holds. In a two-byte set
        // each byte gives its own U+FFFD, so one character there reads as two.
        if (byte < 0x80)
            text_ += glIsAscii_ || byte < 0x20 ? QChar(byte) : unknownCharacter();
        else if (byte >= 0xa0)
            text_ += rightHalf(byte);
        else
            faithful_ = false; // a C1 control has no place in compound text
    }

    QString rightHalf(unsigned char byte) {
        // Latin-1 bytes equal their code points (0xe9 is U+00E9), so the default right half needs
        // no decoder.
        if (grEncoding_ == "ISO-8859-1")
            return QString(QChar(byte));
        QStringDecoder decoder(grEncoding_.constData());
        // Which names Qt can decode depends on how it was built.
        if (!decoder.isValid())
            return QString(unknownCharacter());
        const QString character = decoder.decode(QByteArray(1, static_cast<char>(byte)));
        // A byte the set leaves unassigned may come back as U+FFFD without an error being
        // reported, hence both tests.
        if (decoder.hasError() || character.contains(QChar::ReplacementCharacter))
            faithful_ = false;
        return character;
    }

    QChar unknownCharacter() {
        faithful_ = false;
        return QChar::ReplacementCharacter;
    }

    // ESC, then intermediate bytes 0x20..0x2f, then one final byte 0x30..0x7e.
    void readEscape() {
        const qsizetype start = ++at_;
        while (at_ < bytes_.size() && bytes_[at_] >= 0x20 && bytes_[at_] <= 0x2f)
            ++at_;
        if (at_ >= bytes_.size()) {
            faithful_ = false;
            return;
        }
        const QByteArray intermediates = bytes_.mid(start, at_ - start);
        const char final = bytes_[at_++];
        // The order of these tests counts: "$(" and "$" concern the left half and must be taken
        // before the startsWith('$') branch, which then gets right-half sets such as "$)".
        if (intermediates == "(")
            glIsAscii_ = final == 'B' || final == 'J';
        else if (intermediates == "-")
            grEncoding_ = rightHalfEncoding(final);
        else if (intermediates == "$(" || intermediates == "$")
            glIsAscii_ = false; // a set of two-byte characters in the left half
        else if (intermediates == ")" || intermediates.startsWith('$'))
            grEncoding_ = QByteArray();
        else if (intermediates == "%" && final == 'G')
            readUtf8Segment();
        else if (intermediates == "%/")
            readExtendedSegment();
        else
            faithful_ = false;
    }

    void readUtf8Segment() {
        // Without an end mark the segment takes all that is left; qMin below then keeps the
        // position within the input.
        qsizetype end = bytes_.indexOf(utf8End, at_);
        if (end < 0)
            end = bytes_.size();
        text_ += utf8(bytes_.mid(at_, end - at_));
        at_ = qMin(end + utf8End.size(), bytes_.size());
    }

    // "ESC % / F M L", the encoding's name up to STX, then the bytes: M and L
    // give the length of name and bytes together in base 128.
    void readExtendedSegment() {
        if (at_ + 1 >= bytes_.size()) {
            faithful_ = false;
            return;
        }
        // The top bit of both bytes is masked off: 0x81 0x85 gives 1 * 128 + 5 = 133 bytes.
        const qsizetype length = (static_cast<unsigned char>(bytes_[at_]) & 0x7f) * 128 +
                                 (static_cast<unsigned char>(bytes_[at_ + 1]) & 0x7f);
        at_ += 2;
        const QByteArray segment = bytes_.mid(at_, length);
        // Moved past the segment before its name is looked at, so that a segment that cannot be
        // read is skipped whole and not taken for text.
        at_ = qMin(at_ + length, bytes_.size());
        const qsizetype nameEnd = segment.indexOf('\x02');
        if (nameEnd < 0) {
            faithful_ = false;
            return;
        }
        const QByteArray name = segment.left(nameEnd).toLower();
        const QByteArray data = segment.mid(nameEnd + 1);
        if (name == "utf-8" || name == "iso10646-1")
            text_ += utf8(data);
        else
            text_ += unknownCharacter();
    }

    QString utf8(const QByteArray& bytes) {
        // A new decoder for each segment, so that a sequence cut off in one cannot spill into the
        // next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            faithful_ = false;
        return text;
    }

    // CSI, parameter bytes, final byte 0x40..0x7e: direction marks, not text.
    void skipControlSequence() {
        ++at_;
        while (at_ < bytes_.size() && (bytes_[at_] < 0x40 || bytes_[at_] > 0x7e))
            ++at_;
        // Steps over the final byte: in 9b 31 5d, 31 is a parameter and 5d ends it. On cut-off
        // input this lands one past the end, which run() takes as the end.
        ++at_;
    }

    const QByteArray& bytes_;
    qsizetype at_ = 0;
    QString text_;
    bool glIsAscii_ = true;
    QByteArray grEncoding_ = "ISO-8859-1";
    bool faithful_ = true;
};

// 0x80 to 0x9f are left out although Latin-1 has them: written raw, 0x9b would begin a control
// sequence. They go in a UTF-8 segment.
bool isLatin1(char32_t c) {
    return c < 0x80 || (c >= 0xa0 && c <= 0xff);
}

} // namespace

QByteArray encodeCompoundText(const QString& text) {
    QByteArray bytes;
    QString wide;
    const auto flushWide = [&] {
        if (wide.isEmpty())
            return;
        bytes += utf8Begin + wide.toUtf8() + utf8End;
        wide.clear();
    };
    // By code point, so that a surrogate pair stays one character. "é€" becomes e9, ESC % G, e2 82
    // ac, ESC % @.
    for (const uint c : text.toUcs4()) {
        if (isLatin1(c)) {
            flushWide();
            bytes += static_cast<char>(c);
        } else {
            const char32_t point = c;
            wide += QString::fromUcs4(&point, 1);
        }
    }
    // A title that ends in wide characters still has its last segment pending.
    flushWide();
    return bytes;
}

QString decodeCompoundText(const QByteArray& bytes, bool* faithful) {
    Decoder decoder(bytes);
    const QString text = decoder.run();
    if (faithful)
        *faithful = decoder.faithful();
    return text;
}
