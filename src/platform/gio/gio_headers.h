#pragma once

// GLib's D-Bus headers name a struct member "signals", which Qt defines as a
// keyword macro; hide the macro while they are read.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
