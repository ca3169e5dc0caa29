/*
 * Describes the help window: one label as wide as the window and a timer, enabled from the start,
 * with an interval of 5000 ms. The table is built on the first call and shared by later ones.
 */
#include "layouts/window_layouts.h"

using namespace colours;
using K = ControlKind;

const WindowLayout& helpLayout() {
    static const WindowLayout layout{
        .formName = QStringLiteral("help"),
        .caption = QStringLiteral("Help"),
        .rect = {4305, 7830, 5175, 240},
        .frame = FrameKind::Special,
        .controls = {
            // 15 twips taller than the strip: its lower edge is cut off.
            {.name = "Label1",
             .kind = K::Label,
             .rect = {0, 0, 5175, 255},
             .tabIndex = 0,
             .background = lightGrey},
            {.name = "Timer1", .kind = K::Timer, .enabled = true, .intervalMs = 5000},
        }};
    return layout;
}
