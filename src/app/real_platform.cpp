/*
 * Sets up the platform's objects and hands them out as one bundle; the constructor decides whether
 * native Wayland windows join the X11 ones, and services() passes on the desktop that results.
 */
#include "app/real_platform.h"

RealPlatform::RealPlatform()
    : dosPaths_(DosPaths::defaultDriveFolder()), settingsFile_(SettingsFile::defaultPath()),
      files_(dosPaths_), launcher_(dosPaths_),
      networkDrives_(ProgramModules::besideProgram(), dosPaths_.driveFolder()) {
    // Under a Wayland compositor that lists its windows, a client program
    // running natively there is metered too.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    waylandWindows_ = std::make_unique<WaylandToplevels>();
    // A compositor that lists nothing leaves both Wayland pointers null, so services() falls back
    // to the plain X11 desktop and seesWaylandWindows() says false.
    if (!waylandWindows_->isListing()) {
        waylandWindows_.reset();
        return;
    }
    withWaylandWindows_ = std::make_unique<DesktopWithWaylandWindows>(desktop_, [this] {
        std::vector<DesktopWithWaylandWindows::NativeWindow> windows;
        for (const WaylandToplevels::Toplevel& toplevel : waylandWindows_->toplevels())
            windows.push_back({toplevel.serial, toplevel.title});
        return windows;
    });
}

PlatformServices RealPlatform::services() {
    // The cast gives both branches the same base type, without which the conditional could not
    // yield a reference to either object.
    DesktopWindows& windows =
        withWaylandWindows_ ? static_cast<DesktopWindows&>(*withWaylandWindows_) : desktop_;
    return PlatformServices{windows,   events_,     serialPort_,    clock_,   formats_, files_,
                            launcher_, keystrokes_, networkDrives_, dialogs_, dosPaths_};
}
