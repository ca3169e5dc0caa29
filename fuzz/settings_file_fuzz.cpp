// The settings file on disk holding any bytes: reads give a value no longer
// than the profile reader allows and never half a character; a write either
// stores the value so that it reads back, or fails and leaves the file as it was.

#include "fuzz_support.h"
#include "settings/profile_text.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString settingsPath() {
    static QTemporaryDir folder;
    require(folder.isValid(), "a temporary folder for the settings file");
    return folder.filePath(QStringLiteral("info.ini"));
}

void store(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the fuzz file can be written");
    require(file.write(bytes) == bytes.size(), "the fuzz file is written whole");
}

QByteArray contents(const QString& path) {
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the settings file stays readable");
    return file.readAll();
}

bool isUsable(const QByteArray& bytes) {
    return !bytes.contains('\0') && bytes.size() <= SettingsFile::maxFileSize;
}

bool isCut(const QString& value) {
    return value.size() <= SettingsFile::maxValueLength &&
           (value.isEmpty() || !value.back().isHighSurrogate());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString section = takeText(input, 16);
    const QString key = takeText(input, 16);
    // Long enough to be cut, and UTF-16 pairs may fall on the cut.
    const QString value = takeText(input, 400);
    const QString defaultText = takeText(input, 400);
    const QByteArray text = takeRest(input);

    const QString path = settingsPath();
    store(path, text);
    const SettingsFile file(path);

    const QString read = file.read(section, key, defaultText);
    require(isCut(read), "a read value is cut to the allowed length", shown(read));
    if (!isUsable(text))
        require(read == file.read(QString(), QString(), defaultText),
                "an unusable file gives the default");

    const bool written = file.write(section, key, value);
    const QByteArray after = contents(path);
    if (!written) {
        require(after == text, "a failed write leaves the file as it was");
        return 0;
    }
    require(isUsable(text), "an unusable file is never written");
    require(after == profile_text::withValue(text, section, key, value),
            "the file holds the written text");
    const QString readBack = file.read(section, key, QStringLiteral("<missing>"));
    require(isCut(readBack) && value.trimmed().startsWith(readBack.trimmed()),
            "a written value reads back, cut",
            QStringLiteral("%1 for [%2] %3=%4 in %5 giving %6")
                .arg(shown(readBack), shown(section), shown(key), shown(value), shown(text),
                     shown(after)));
    return 0;
}
