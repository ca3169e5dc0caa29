#pragma once

#include "app/command_line.h"
#include "platform/dos_paths.h"
#include "platform/state_file.h"
#include "settings/settings_file.h"

#include <QDate>
#include <cstdio>

// Whether the meter's checkpoint at `path` may be read: a regular file or
// none. A FIFO or a device in its place is no checkpoint, and reading it could
// wait for ever.
bool checkpointReadable(const QString& path);

// No checkpoint at all, for a report that must not read the one there.
class NoCheckpoint : public StateFile {
public:
    std::optional<QByteArray> read() override { return std::nullopt; }
    bool replace(const QByteArray&) override { return false; }
    bool remove() override { return true; }
    QString setAside() override { return QString(); }
};

// Runs `tarvio report`: reads the data directory of the settings file and
// what the meter's checkpoint holds not yet saved, prints the report on `out`
// and the unreadable lines (and a directory that cannot be read, in one line)
// on `err`. Returns the exit code: 0, or 1 where the data directory cannot be
// read; with --alert 0 under budget, 2 over it and 1 on any error.
int runReport(const CommandLine& command, const SettingsFile& settings, const DosPaths& paths,
              StateFile& checkpoint, const QDate& today, std::FILE* out, std::FILE* err);
