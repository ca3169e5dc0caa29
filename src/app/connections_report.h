#pragma once

#include "app/command_line.h"
#include "settings/settings_file.h"

#include <QDate>
#include <QString>
#include <cstdio>

// Runs `tarvio report --connections`: reads the connection log at the native
// path, prints the report on `out` and the unreadable lines on `err` (beside
// CSV and JSON; the table lists them itself). Returns the exit code: 0, or 1
// where the log exists but cannot be read (one line on `err` says why). A
// missing log is a report of no connections.
// The days are those of the journals' report, by the settings' billing day.
int runConnectionsReport(const CommandLine& command, const SettingsFile& settings,
                         const QString& logPath, const QDate& today, std::FILE* out,
                         std::FILE* err);
