#pragma once

#include "app/command_line.h"
#include "platform/dos_paths.h"
#include "platform/state_file.h"
#include "settings/settings_file.h"

#include <QDate>
#include <cstdio>

// Runs `tarvio report`: reads the data directory of the settings file and
// what the meter's checkpoint holds not yet saved, prints the report on `out`
// and the unreadable lines (and a directory that cannot be read, in one line)
// on `err`. Returns the exit code: 0, or 1 where the data directory cannot be
// read; with --alert 0 under budget, 2 over it and 1 on any error.
int runReport(const CommandLine& command, const SettingsFile& settings, const DosPaths& paths,
              StateFile& checkpoint, const QDate& today, std::FILE* out, std::FILE* err);
