/*
 * Describes the information window: a bold heading and one line that names the program, in a
 * window of fixed size. The table is built on the first call and later calls return the same
 * object. Label6 sets no font, so it takes the window's default one.
 */
#include "layouts/window_layouts.h"

using namespace colours;
using K = ControlKind;

const WindowLayout& infoLayout() {
    static const WindowLayout layout{
        .formName = QStringLiteral("INFO"),
        .caption = QStringLiteral("Information"),
        .rect = {5550, 345, 4470, 3090},
        .frame = FrameKind::Special,
        .controls = {
            // A longer heading wraps onto a second line instead of growing the label.
            {.name = "Label1",
             .kind = K::Label,
             .text = "Cost Meter",
             .rect = {1080, 120, 2235, 300},
             .tabIndex = 0,
             .font = boldFont(msSansSerif, 12),
             .background = grey,
             .foreground = darkBlue,
             .wordWrap = true},
            {.name = "Label6",
             .kind = K::Label,
             .text = "Program:           Tarvio 1.0",
             .rect = {480, 960, 3375, 255},
             .tabIndex = 5},
        }};
    return layout;
}
