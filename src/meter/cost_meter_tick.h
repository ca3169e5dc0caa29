#pragma once

#include "meter/meter_state.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/file_system.h"
#include "platform/formats.h"
#include "platform/serial_port_probe.h"
#include "platform/ui_events.h"
#include "settings/program_settings.h"

#include <QString>

// What the tick works with besides the meter state. The settings are read at
// each tick, so a rate changed in the settings window prices the next tick;
// the serial device is fixed when the program starts.
struct MeterTickContext {
    DesktopWindows& desktop;
    UiEvents& events;
    SerialPortProbe& serialPort;
    const Clock& clock;
    const Formats& formats;
    FileSystem& files;
    const ProgramSettings& settings;
    QString serialDevice;
};

inline const QString extendedTerminalMarker = QStringLiteral("Extended Mode Terminal Emulation");

// One tick of the main window's 5-second timer: scan and mark the client
// windows, probe the line, count and price the time of the current mode and
// band, and set the caption. It reports no failure. When the window abandons
// it during the scan (state.lifeline), it returns without touching state.
void costMeterTick(MeterState& state, const MeterTickContext& context);
