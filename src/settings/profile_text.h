#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text format of a Windows profile file (info.ini), read and edited as bytes
// so that an edit keeps every other line, comment and line end exactly as it was.
//
// Rules:
// - "[name]" opens a section; a line whose first character is ";" is a comment;
//   a line with "=" is a key; any other line is passed over. Keys before the
//   first section belong to no section.
// - Section and key names are matched without regard to case; spaces and tabs
//   around names and values do not count. A value runs from the first "=" to the
//   end of the line, so it may hold "=" itself.
// - Where a key occurs twice, in one section or in two sections of the same
//   name, the first one counts.
// - Lines end in LF or CR LF. A UTF-8 byte order mark is passed over. A line that
//   is not valid UTF-8 is read as Latin-1, the form older files were written in.
namespace profile_text {

// The value of the key in the section, or nothing where the section or the key
// is missing. A key present with an empty value gives the empty text.
std::optional<QString> findValue(const QByteArray& text, const QString& section,
                                 const QString& key);

// The text with the key in the section set to the value: the first occurrence
// is replaced, or the key is added at the end of the section's keys, or the
// section is added at the end of the text. Nothing where a name or the value
// could not be written and read back as one line (an empty name, a line break,
// "]" in a section, "=" in a key, a NUL character).
std::optional<QByteArray> withValue(const QByteArray& text, const QString& section,
                                    const QString& key, const QString& value);

} // namespace profile_text
