/*
 * Reads the program's settings once at start and derives the values that depend on them: the
 * journal path, the serial device and whether reporting is enabled. Each key is read as text with
 * a default, and small helpers turn that text into rates or window positions. The journal path is
 * built by the same two helpers here and in journalPathSetting, so both always agree on it for the
 * same file contents.
 */
#include "settings/load_settings.h"

#include "platform/serial_device.h"
#include "settings/date_serial.h"
#include "settings/leading_number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString read(const SettingsFile& file, const QString& key, const QString& defaultText) {
    return readSetting(settingsSection, key, defaultText, file);
}

// The default is given in the stored form too: "770" means 7.70.
double hundredths(const SettingsFile& file, const QString& key, const QString& defaultText) {
    return leadingNumber(read(file, key, defaultText)) / 100;
}

// Clamped before the cast, because converting a double outside the range of int is undefined.
int twips(const SettingsFile& file, const QString& key) {
    const double value = std::round(leadingNumber(read(file, key, QStringLiteral("0"))));
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

QString dataDirectorySetting(const SettingsFile& file) {
    return read(file, QStringLiteral("File"), QStringLiteral("c:\\data\\"));
}

} // namespace

// The two parts are joined as they stand, so the directory must bring its own trailing separator,
// as the default of "File" does.
QString journalPathIn(const QString& dataDirectory) {
    return dataDirectory + QStringLiteral("cost.tvc");
}

LoadedSettings loadSettings(const SettingsFile& file, const QDateTime& now) {
    LoadedSettings loaded;
    ProgramSettings& settings = loaded.settings;

    settings.daytimeExtraRate = hundredths(file, QStringLiteral("RateH"), QStringLiteral("770"));
    settings.hourlyRate = hundredths(file, QStringLiteral("RateL"), QStringLiteral("1600"));
    settings.exchangeRate = hundredths(file, QStringLiteral("Kurs"), QStringLiteral("168"));

    loaded.topTwips = twips(file, QStringLiteral("Top"));
    loaded.leftTwips = twips(file, QStringLiteral("Left"));

    settings.dataDirectory = dataDirectorySetting(file);
    settings.journalPath = journalPathIn(settings.dataDirectory);

    settings.excelPath =
        read(file, QStringLiteral("Excel"), QStringLiteral("c:\\excel\\excel.exe"));
    settings.chartMacroPath = read(file, QStringLiteral("Macro"), QStringLiteral("c:\\costs.xlm"));
    settings.reportMacroPath =
        read(file, QStringLiteral("Macro1"), QStringLiteral("c:\\costsr.xlm"));
    settings.spreadsheetLanguage = read(file, QStringLiteral("Language"), QStringLiteral("G"));

    // now serves twice: as serial text where the key is absent, and as the plain date where the
    // text cannot be read as a date.
    const QString lastRun = read(file, QStringLiteral("LastRun"), dateSerialText(now));
    loaded.lastRunDate = dateFromSerialText(lastRun).value_or(now.date());

    settings.comPort = read(file, QStringLiteral("ComPort"), QStringLiteral("2"));

    // Only the exact text "N" turns reporting off; a small "n" leaves it on.
    loaded.reportingEnabled = settings.spreadsheetLanguage != QStringLiteral("N");
    loaded.serialDevice = serialDevicePath(settings.comPort);
    return loaded;
}

QString journalPathSetting(const SettingsFile& file) {
    return journalPathIn(dataDirectorySetting(file));
}
