/*
 * Finds and replaces single values in the bytes of an INI file while leaving the rest as it was.
 * Both entry points split the text into lines, let locate find the key, and work on the byte range
 * that parse reported for its value. Names are compared as decoded text without regard to case,
 * but edits are made on the raw bytes, so comments, spacing and unusual encodings elsewhere
 * survive. withValue changes nothing in place: it returns a complete new text, or nothing if a
 * name or the value could not be stored.
 */
#include "settings/profile_text.h"

#include <QList>
#include <QStringDecoder>

namespace profile_text {
namespace {

// content followed by ending gives back the exact bytes of the line, which is what lets join
// rebuild an unedited file unchanged.
struct Line {
    QByteArray content; // without its line end
    QByteArray ending;  // "\n", "\r\n" or empty for a last line without one
};

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

qsizetype skipBlanks(const QByteArray& bytes, qsizetype from) {
    while (from < bytes.size() && isBlank(bytes[from]))
        ++from;
    return from;
}

qsizetype endWithoutBlanks(const QByteArray& bytes, qsizetype from, qsizetype end) {
    while (end > from && isBlank(bytes[end - 1]))
        --end;
    return end;
}

QString decode(QByteArrayView bytes) {
    // The file's own byte order mark is passed over once, before the first
    // line; one at the start of a name or a value belongs to it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, where every byte is a character, so such
    // a file still yields its names and values.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QList<Line> splitLines(const QByteArray& text) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf('\n', start);
        if (newline < 0) {
            lines.append({text.mid(start), QByteArray()});
            break;
        }
        // The first test keeps the look at the preceding byte inside this line; on an empty line
        // that byte would belong to the line before, or lie ahead of the text.
        const bool crlf = newline > start && text[newline - 1] == '\r';
        const qsizetype contentEnd = crlf ? newline - 1 : newline;
        lines.append({text.mid(start, contentEnd - start), crlf ? "\r\n" : "\n"});
        start = newline + 1;
    }
    return lines;
}

// What one line of the file is, and where its parts lie.
struct ParsedLine {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QString name;           // section or key name
    qsizetype valueStart{}; // byte range of a key's value
    qsizetype valueEnd{};
};

ParsedLine parse(const QByteArray& content, bool firstLine) {
    qsizetype start = firstLine && content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    start = skipBlanks(content, start);
    ParsedLine parsed;
    if (start >= content.size() || content[start] == ';')
        return parsed;
    if (content[start] == '[') {
        // A header without its closing bracket takes the rest of the line as its name.
        qsizetype close = content.indexOf(']', start + 1);
        if (close < 0)
            close = content.size();
        // Since "]" is not a blank, nameStart cannot pass close, and the length taken below is
        // never negative, not even for "[ ]".
        const qsizetype nameStart = skipBlanks(content, start + 1);
        parsed.kind = ParsedLine::Kind::Section;
        parsed.name = decode(QByteArrayView(content).sliced(
            nameStart, endWithoutBlanks(content, nameStart, close) - nameStart));
        return parsed;
    }
    // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c". A line
    // without one is neither key nor header.
    const qsizetype equals = content.indexOf('=', start);
    if (equals < 0)
        return parsed;
    parsed.kind = ParsedLine::Kind::Key;
    parsed.name = decode(
        QByteArrayView(content).sliced(start, endWithoutBlanks(content, start, equals) - start));
    // For "Key=" both ends of the range lie at the end of the line: an empty value, and also the
    // spot where withValue inserts a new one.
    parsed.valueStart = skipBlanks(content, equals + 1);
    parsed.valueEnd = endWithoutBlanks(content, parsed.valueStart, content.size());
    return parsed;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where the key of the section lies in the lines, as the reader sees it.
struct Place {
    qsizetype keyLine = -1;          // the first occurrence of the key
    qsizetype firstSectionLine = -1; // the header of the first section of that name
    qsizetype insertAfterLine = -1;  // the last key or header of that first section
    ParsedLine key;
};

Place locate(const QList<Line>& lines, const QString& section, const QString& key) {
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parse(lines[i].content, i == 0);
        if (parsed.kind == ParsedLine::Kind::Section) {
            // A section name may occur more than once. Keys are looked for under every header of
            // that name, but new ones go only into the first.
            inSection = sameName(parsed.name, section);
            inFirstSection = inSection && place.firstSectionLine < 0;
            if (inFirstSection) {
                place.firstSectionLine = i;
                place.insertAfterLine = i;
            }
        } else if (parsed.kind == ParsedLine::Kind::Key && inSection) {
            // Only keys and headers move this position, so a new key lands directly after the last
            // key, ahead of any blank lines or comments that close the section.
            if (inFirstSection)
                place.insertAfterLine = i;
            // The first occurrence wins for reading and writing alike; later duplicates stay as
            // they are.
            if (place.keyLine < 0 && sameName(parsed.name, key)) {
                place.keyLine = i;
                place.key = parsed;
            }
        }
    }
    return place;
}

bool holdsLineBreakOrNul(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(u'\0'));
}

// A closing bracket would end the name early when the file is read again, and a line break would
// split the header.
bool isWritableSection(const QString& section) {
    return !section.isEmpty() && !section.contains(u']') && !holdsLineBreakOrNul(section);
}

// Each refused form would be read back as something else: an equals sign cuts the name short, "["
// opens a section and ";" starts a comment.
bool isWritableKey(const QString& key) {
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') &&
           !key.startsWith(u';') && !holdsLineBreakOrNul(key);
}

// New lines take the ending of the first line that has one, so a file with "\r\n" keeps that
// style.
QByteArray usualLineEnd(const QList<Line>& lines) {
    for (const Line& line : lines)
        if (!line.ending.isEmpty())
            return line.ending;
    return QByteArrayLiteral("\n");
}

QByteArray join(const QList<Line>& lines) {
    QByteArray text;
    for (const Line& line : lines)
        text += line.content + line.ending;
    return text;
}

} // namespace

std::optional<QString> findValue(const QByteArray& text, const QString& section,
                                 const QString& key) {
    const QList<Line> lines = splitLines(text);
    // parse drops blanks around names, so the names asked for are trimmed as well; otherwise they
    // could never match.
    const Place place = locate(lines, section.trimmed(), key.trimmed());
    // Nothing means that the key is absent; a key that is present without a value gives an empty
    // string.
    if (place.keyLine < 0)
        return std::nullopt;
    const QByteArray& content = lines[place.keyLine].content;
    return decode(QByteArrayView(content).sliced(place.key.valueStart,
                                                 place.key.valueEnd - place.key.valueStart));
}

std::optional<QByteArray> withValue(const QByteArray& text, const QString& section,
                                    const QString& key, const QString& value) {
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // A line break inside the value would turn its remainder into a line of its own, possibly a
    // key or a header.
    if (!isWritableSection(sectionName) || !isWritableKey(keyName) || holdsLineBreakOrNul(value))
        return std::nullopt;
    QList<Line> lines = splitLines(text);
    const Place place = locate(lines, sectionName, keyName);
    const QByteArray lineEnd = usualLineEnd(lines);
    // Blanks around the value are not read back, so they are not stored
    // either; stored, they would pile up with every write of the same value.
    QByteArray valueBytes = value.toUtf8();
    const qsizetype valueStart = skipBlanks(valueBytes, 0);
    valueBytes = valueBytes.sliced(
        valueStart, endWithoutBlanks(valueBytes, valueStart, valueBytes.size()) - valueStart);
    if (place.keyLine >= 0) {
        QByteArray& content = lines[place.keyLine].content;
        // Only the value's bytes are exchanged, so "Top = 5" set to 10 becomes "Top = 10" with its
        // spacing kept.
        content.replace(place.key.valueStart, place.key.valueEnd - place.key.valueStart,
                        valueBytes);
        return join(lines);
    }
    const Line keyLine{keyName.toUtf8() + '=' + valueBytes, lineEnd};
    if (place.firstSectionLine >= 0) {
        Line& before = lines[place.insertAfterLine];
        // If the section ends the file without a line end, the new key would otherwise be glued to
        // that last line.
        if (before.ending.isEmpty())
            before.ending = lineEnd;
        lines.insert(place.insertAfterLine + 1, keyLine);
        return join(lines);
    }
    // The section does not exist yet and goes at the end, set off by an empty line unless the last
    // line is already blank. An empty text gets no such line and starts with the header.
    if (!lines.isEmpty()) {
        if (lines.last().ending.isEmpty())
            lines.last().ending = lineEnd;
        if (!lines.last().content.trimmed().isEmpty())
            lines.append({QByteArray(), lineEnd});
    }
    lines.append({'[' + sectionName.toUtf8() + ']', lineEnd});
    lines.append(keyLine);
    return join(lines);
}

} // namespace profile_text
