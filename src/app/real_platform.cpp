#include "app/real_platform.h"

RealPlatform::RealPlatform()
    : dosPaths(DosPaths::defaultDriveFolder()), settingsFile(SettingsFile::defaultPath()),
      files(dosPaths), launcher(dosPaths),
      networkDrives(ProgramModules::besideProgram(), dosPaths.driveFolder()) {}

PlatformServices RealPlatform::services() {
    return PlatformServices{desktop,  events,     serialPort,    clock,   formats, files,
                            launcher, keystrokes, networkDrives, dialogs, dosPaths};
}
