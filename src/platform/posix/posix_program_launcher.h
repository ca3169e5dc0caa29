#pragma once

#include "platform/dos_paths.h"
#include "platform/program_launcher.h"

// Starts programs detached from ours: in a session of their own, with no
// descriptor of ours but a null input and our output, and reaped at once so
// that no zombie stays behind.
// A name without a folder ("wincim.exe") is searched on PATH, also without its
// ".exe"; a DOS path ("c:\excel\excel.exe") goes through the drive folder; a
// Windows program (a file that begins with "MZ") is started through wine.
class PosixProgramLauncher : public ProgramLauncher {
public:
    explicit PosixProgramLauncher(DosPaths paths);

    // The window style only matters to Windows programs, which wine shows as
    // normal windows; other programs choose their own windows.
    LaunchResult launchProgram(const QString& program, int windowStyle) override;

    // The native file the program name stands for; empty when none is found.
    QString resolve(const QString& program) const;

private:
    DosPaths paths_;
};
