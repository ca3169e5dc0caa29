/*
 * Checks how the settings file is turned into the values the program starts with. The tests write
 * single keys through SettingsFile, load everything anew and look at the result, so each test
 * states only the keys it cares about and the rest fall back to defaults. The current time is
 * passed in, which keeps the default for the last run fixed.
 */
#include "settings/load_settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LoadSettingsTest : public testing::Test {
protected:
    LoadedSettings load() const { return loadSettings(file, now); }
    // A failed ASSERT leaves only this helper, not the test that called it. The first write also
    // makes the tarvio folder, which the fixture does not create.
    void set(const char* key, const QString& value) const {
        ASSERT_TRUE(file.write(settingsSection, QString::fromLatin1(key), value));
    }

    QTemporaryDir folder;
    // Built from the folder's path, so it has to stay declared after folder.
    SettingsFile file{folder.path() + QStringLiteral("/tarvio/info.ini")};
    QDateTime now{QDate(2026, 12, 22), QTime(14, 30)};
};

TEST_F(LoadSettingsTest, NoFileAtAllGivesEveryDefault) {
    const LoadedSettings loaded = load();
    const ProgramSettings& s = loaded.settings;
    EXPECT_DOUBLE_EQ(s.daytimeExtraRate, 7.70);
    EXPECT_DOUBLE_EQ(s.hourlyRate, 16.00);
    EXPECT_DOUBLE_EQ(s.exchangeRate, 1.68);
    EXPECT_EQ(loaded.topTwips, 0);
    EXPECT_EQ(loaded.leftTwips, 0);
    EXPECT_EQ(s.dataDirectory, QStringLiteral("c:\\data\\"));
    EXPECT_EQ(s.journalPath, QStringLiteral("c:\\data\\cost.tvc"));
    EXPECT_EQ(s.excelPath, QStringLiteral("c:\\excel\\excel.exe"));
    EXPECT_EQ(s.chartMacroPath, QStringLiteral("c:\\costs.xlm"));
    EXPECT_EQ(s.reportMacroPath, QStringLiteral("c:\\costsr.xlm"));
    EXPECT_EQ(s.spreadsheetLanguage, QStringLiteral("G"));
    EXPECT_TRUE(loaded.reportingEnabled);
    EXPECT_EQ(loaded.lastRunDate, now.date());
    EXPECT_EQ(s.comPort, QStringLiteral("2"));
    // Port numbers count from 1 and the ttyS devices from 0, so port 2 is ttyS1.
    EXPECT_EQ(loaded.serialDevice, QStringLiteral("/dev/ttyS1"));
    EXPECT_FALSE(QFile::exists(file.path())) << "loading writes nothing";
}

TEST_F(LoadSettingsTest, RatesAreStoredHundredthsReadByTheirLeadingNumber) {
    set("RateH", QStringLiteral("7.70"));
    set("RateL", QStringLiteral("1600"));
    set("kurs", QStringLiteral("abc"));
    // The stored text counts hundredths even when it has a decimal point: "7.70" is 7.7
    // hundredths, or 0.077. "abc" has no leading number and gives 0, not the default of 1.68,
    // because the key is present.
    const ProgramSettings s = load().settings;
    EXPECT_DOUBLE_EQ(s.daytimeExtraRate, 0.077);
    EXPECT_DOUBLE_EQ(s.hourlyRate, 16.00);
    EXPECT_DOUBLE_EQ(s.exchangeRate, 0) << "kurs is the key read as Kurs";

    set("RateH", QString());
    EXPECT_DOUBLE_EQ(load().settings.daytimeExtraRate, 0) << "an empty value is no default";
}

TEST_F(LoadSettingsTest, JournalPathJoinsTheDirectoryAndTheNameAsTheyStand) {
    set("File", QStringLiteral("c:\\data"));
    EXPECT_EQ(load().settings.journalPath, QStringLiteral("c:\\datacost.tvc"));
}

TEST_F(LoadSettingsTest, LastRunWithOrWithoutTimeGivesTheSameDay) {
    set("LastRun", QStringLiteral("45000.6041666667"));
    // Day 45000 is 15 March 2023; the fraction stands for 14:30 and is dropped.
    EXPECT_EQ(load().lastRunDate, QDate(2023, 3, 15));
    set("LastRun", QStringLiteral("45000"));
    EXPECT_EQ(load().lastRunDate, QDate(2023, 3, 15));
    set("LastRun", QStringLiteral("45000,6"));
    EXPECT_EQ(load().lastRunDate, QDate(2023, 3, 15));
    set("LastRun", QStringLiteral("yesterday"));
    EXPECT_EQ(load().lastRunDate, now.date()) << "no date: the period starts today";
}

TEST_F(LoadSettingsTest, PositionLanguageAndPortAreTakenFromTheFile) {
    set("Top", QStringLiteral("1440"));
    set("Left", QStringLiteral("-300"));
    set("Language", QStringLiteral("N"));
    set("ComPort", QStringLiteral("/dev/ttyUSB0"));
    const LoadedSettings loaded = load();
    EXPECT_EQ(loaded.topTwips, 1440);
    EXPECT_EQ(loaded.leftTwips, -300);
    // The language N turns reporting off, while the default G leaves it on.
    EXPECT_FALSE(loaded.reportingEnabled);
    EXPECT_EQ(loaded.settings.comPort, QStringLiteral("/dev/ttyUSB0"));
    // A port given as a device path is used unchanged, without the step from number to device.
    EXPECT_EQ(loaded.serialDevice, QStringLiteral("/dev/ttyUSB0"));

    set("Top", QStringLiteral("99999999999999"));
    // A number beyond the range of int stops at its limit and does not wrap round.
    EXPECT_EQ(load().topTwips, std::numeric_limits<int>::max());
}

} // namespace
