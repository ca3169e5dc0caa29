#pragma once

#include "settings/program_settings.h"
#include "settings/settings_file.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// What the main window needs at start, read once from info.ini.
struct LoadedSettings {
    ProgramSettings settings;
    int topTwips = 0;
    int leftTwips = 0;
    QDate lastRunDate;            // the day the current journal period starts on
    bool reportingEnabled = true; // the "&Costs" button; false for language "N"
    QString serialDevice;         // the device the tick probes, from comPort
};

// The current journal of a data directory: the directory followed by "cost.tvc".
QString journalPathIn(const QString& dataDirectory);

// Reads every key of section "Tarvio", in the order RateH, RateL, Kurs, Top,
// Left, File, Excel, Macro, Macro1, Language, LastRun, ComPort, each with its
// default, so a missing file gives the defaults of all of them. `now` is the
// default of LastRun, and the start of the period where LastRun holds no date.
//
// The instance check comes first of all and is not done here: main() holds a
// SingleInstanceLock and ends before any window exists or any file is read when
// another instance holds it. The main window then applies the result in this
// order: move its top and left edges to topTwips and leftTwips; start the
// journal period with startJournalPeriod(lastRunDate); place itself above all
// other windows and set alwaysOnTop; enable "&Costs" as reportingEnabled says;
// give the serial-port control serialDevice.
LoadedSettings loadSettings(const SettingsFile& file, const QDateTime& now);

// journalPath alone, as loadSettings reads it: the data directory of "File"
// followed by "cost.tvc".
QString journalPathSetting(const SettingsFile& file);
