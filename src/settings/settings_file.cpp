#include "settings/settings_file.h"

#include "platform/durable_file.h"
#include "platform/file_primitives.h"
#include "settings/profile_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Contents { Missing, Unusable, Text };

struct FileText {
    Contents contents = Contents::Missing;
    QByteArray text;
};

// Opened without waiting, so that a FIFO or a device in the file's place
// cannot hold up the program; only a regular file (or a link to one) is read.
FileText load(const QString& path) {
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0)
        return {errno == ENOENT ? Contents::Missing : Contents::Unusable, {}};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {Contents::Unusable, {}};
    }
    // Asked for no more than the file holds: a buffer of the largest size
    // allowed for every one of the settings read at start would be wasted.
    const qint64 wanted = std::min(file.size(), SettingsFile::maxFileSize) + 1;
    const QByteArray text = file.read(wanted);
    if (file.error() != QFileDevice::NoError || text.size() > SettingsFile::maxFileSize ||
        text.contains('\0'))
        return {Contents::Unusable, {}};
    return {Contents::Text, text};
}

QString cutToMaxLength(QString value) {
    if (value.size() <= SettingsFile::maxValueLength)
        return value;
    qsizetype length = SettingsFile::maxValueLength;
    if (value[length - 1].isHighSurrogate())
        --length; // never leave half a character behind
    value.truncate(length);
    return value;
}

bool replaceFile(const QString& path, const QByteArray& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return replaceFileDurably(path, text);
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvio/info.ini");
}

QString SettingsFile::read(const QString& section, const QString& key,
                           const QString& defaultText) const {
    const FileText file = load(path_);
    if (file.contents != Contents::Text)
        return cutToMaxLength(defaultText);
    return cutToMaxLength(profile_text::findValue(file.text, section, key).value_or(defaultText));
}

bool SettingsFile::write(const QString& section, const QString& key, const QString& value) const {
    const FileText file = load(path_);
    if (file.contents == Contents::Unusable)
        return false;
    const std::optional<QByteArray> changed =
        profile_text::withValue(file.text, section, key, value);
    if (!changed || changed->size() > maxFileSize)
        return false;
    if (file.contents == Contents::Text && *changed == file.text)
        return true;
    return replaceFile(path_, *changed);
}

QString readSetting(const QString& section, const QString& key, const QString& defaultText,
                    const SettingsFile& file) {
    return file.read(section, key, defaultText);
}

bool writeSetting(const QString& section, const QString& key, const QString& value,
                  const SettingsFile& file) {
    return file.write(section, key, value);
}
