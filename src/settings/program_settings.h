#pragma once

#include <QString>

// The settings every window shares for the whole run, read once at start.
// Paths keep the program's own form ("c:\data\").
struct ProgramSettings {
    double daytimeExtraRate = 7.70; // dollars per hour
    double hourlyRate = 16.00;      // dollars per hour
    double exchangeRate = 1.68;     // local currency per dollar
    QString dataDirectory = QStringLiteral("c:\\data\\");
    QString journalPath = QStringLiteral("c:\\data\\cost.tvc");
    QString excelPath = QStringLiteral("c:\\excel\\excel.exe");
    QString chartMacroPath = QStringLiteral("c:\\costs.xlm");
    QString reportMacroPath = QStringLiteral("c:\\costsr.xlm");
    QString spreadsheetLanguage = QStringLiteral("G"); // "G", "E" or "N"
    QString comPort = QStringLiteral("2");

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};
