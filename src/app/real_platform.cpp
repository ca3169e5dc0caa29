#include "app/real_platform.h"

RealPlatform::RealPlatform()
    : dosPaths(DosPaths::defaultDriveFolder()), settingsFile(SettingsFile::defaultPath()),
      files(dosPaths), launcher(dosPaths),
      networkDrives(ProgramModules::besideProgram(), dosPaths.driveFolder()) {
    // Under a Wayland compositor that lists its windows, a client program
    // running natively there is metered too.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    waylandWindows = std::make_unique<WaylandToplevels>();
    if (!waylandWindows->isListing()) {
        waylandWindows.reset();
        return;
    }
    withWaylandWindows = std::make_unique<DesktopWithWaylandWindows>(desktop, [this] {
        std::vector<DesktopWithWaylandWindows::NativeWindow> windows;
        for (const WaylandToplevels::Toplevel& toplevel : waylandWindows->toplevels())
            windows.push_back({toplevel.serial, toplevel.title});
        return windows;
    });
}

PlatformServices RealPlatform::services() {
    DesktopWindows& windows =
        withWaylandWindows ? static_cast<DesktopWindows&>(*withWaylandWindows) : desktop;
    return PlatformServices{windows,  events,     serialPort,    clock,   formats, files,
                            launcher, keystrokes, networkDrives, dialogs, dosPaths};
}
