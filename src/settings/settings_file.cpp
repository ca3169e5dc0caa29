/*
 * Each read or write loads the whole file, lets profile_text find or set the key in those bytes,
 * and a write hands the changed text back to the TextFile to replace the old. Nothing is kept
 * between calls, so a write builds on what is on disk at that moment. Both directions go through
 * load, which makes them agree on which files are unreadable.
 */
#include "settings/settings_file.h"

#include "platform/posix/posix_text_file.h"
#include "settings/profile_text.h"

#include <QStandardPaths>
#include <optional>

namespace {

// Text that holds a NUL byte, as binary files do, is no profile text.
TextFile::Contents load(const TextFile& file) {
    TextFile::Contents contents = file.read(SettingsFile::maxFileSize);
    if (contents.found == TextFile::Found::Text && contents.text.contains('\0'))
        return {TextFile::Found::Unreadable, {}};
    return contents;
}

QString cutToMaxLength(QString value) {
    if (value.size() <= SettingsFile::maxValueLength)
        return value;
    qsizetype length = SettingsFile::maxValueLength;
    // Where a surrogate pair fills units 126 and 127, counted from 0, the cut at 127 would split
    // it; the result then has 126 units.
    if (value[length - 1].isHighSurrogate())
        --length; // never leave half a character behind
    value.truncate(length);
    return value;
}

} // namespace

// path goes to both arguments as a copy: their evaluation order is unspecified, so moving it into
// one could leave the other empty.
SettingsFile::SettingsFile(QString path)
    : SettingsFile(path, std::make_shared<PosixTextFile>(path)) {}

SettingsFile::SettingsFile(QString path, std::shared_ptr<const TextFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

QString SettingsFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvio/info.ini");
}

QString SettingsFile::read(const QString& section, const QString& key,
                           const QString& defaultText) const {
    const TextFile::Contents file = load(*file_);
    if (file.found != TextFile::Found::Text)
        return cutToMaxLength(defaultText);
    // The default stands in for a missing key only; a key present with an empty value gives the
    // empty text.
    return cutToMaxLength(profile_text::findValue(file.text, section, key).value_or(defaultText));
}

bool SettingsFile::write(const QString& section, const QString& key, const QString& value) const {
    const TextFile::Contents file = load(*file_);
    // Only an unreadable file stops here. A missing one goes on, and the write creates it.
    if (file.found == TextFile::Found::Unreadable)
        return false;
    const std::optional<QByteArray> changed =
        profile_text::withValue(file.text, section, key, value);
    // The grown text is held to the same limit as the reading, or the next load would refuse the
    // file just written.
    if (!changed || changed->size() > maxFileSize)
        return false;
    if (file.found == TextFile::Found::Text && *changed == file.text)
        return true;
    return file_->replace(*changed);
}

QString readSetting(const QString& section, const QString& key, const QString& defaultText,
                    const SettingsFile& file) {
    return file.read(section, key, defaultText);
}

bool writeSetting(const QString& section, const QString& key, const QString& value,
                  const SettingsFile& file) {
    return file.write(section, key, value);
}
