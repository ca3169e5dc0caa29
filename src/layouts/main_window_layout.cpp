/*
 * Describes the main window as data and ties the meaning of its buttons to the control names in
 * that data. mainWindowLayout builds its table on the first call and returns the same object from
 * then on. controlNameOf lets a caller that knows a button by its role get the name under which
 * the table lists it. The names in the two functions must change together, since nothing here
 * checks one against the other.
 */
#include "layouts/main_window_buttons.h"
#include "layouts/window_layouts.h"

using namespace colours;
using K = ControlKind;

// The order of the entries decides which control lies on top where two overlap. Label3 ends at 120
// + 255 = 375 twips while Label1 starts at 360, so the later Label1 covers the last 15 twips of
// Label3; moving an entry can change what is hidden. At 96 DPI, where 15 twips make a pixel, the
// client area of 3285 by 3270 twips comes to 219 by 218 pixels.
const WindowLayout& mainWindowLayout() {
    // The keyboard order comes from tabIndex, not from the place in the table. Labels use up
    // numbers too, so the focus order has gaps: Command1 (4), Command4 (5), Command2 (6), Command3
    // (7), Command5 (9), Command6 (13), Command7 (14), Command8 (17), then Check1 (18) and Check2
    // (19). Timer1 and Comm1 keep the default -1 and are left out because of their kind.
    static const WindowLayout layout{
        .formName = QStringLiteral("Tarvio"),
        .caption = QStringLiteral("Tarvio"),
        .rect = {105, 6675, 3285, 3270},
        .programIcon = true,
        .controls = {
            {.name = "Label3",
             .kind = K::Label,
             .text = "Total Connect Time:",
             .rect = {120, 120, 1815, 255},
             .tabIndex = 15,
             .background = lightGrey},
            {.name = "Label4",
             .kind = K::Label,
             .rect = {1920, 120, 975, 255},
             .tabIndex = 16,
             .background = lightGrey},
            {.name = "Label1",
             .kind = K::Label,
             .text = "High Cost Time:",
             .rect = {120, 360, 1725, 240},
             .tabIndex = 1,
             .background = lightGrey,
             .foreground = black},
            {.name = "Label2",
             .kind = K::Label,
             .rect = {1920, 360, 975, 240},
             .tabIndex = 8,
             .background = lightGrey},
            {.name = "Label7",
             .kind = K::Label,
             .text = "Low Cost Time:",
             .rect = {120, 600, 1815, 225},
             .tabIndex = 2,
             .background = lightGrey,
             .foreground = black},
            {.name = "Label8",
             .kind = K::Label,
             .rect = {1920, 600, 975, 255},
             .tabIndex = 12,
             .background = lightGrey,
             .foreground = black},
            {.name = "Label10",
             .kind = K::Label,
             .text = "Current Costs/Hour:",
             .rect = {120, 840, 1755, 210},
             .tabIndex = 0,
             .background = lightGrey,
             .foreground = black},
            {.name = "Label11",
             .kind = K::Label,
             .rect = {1920, 840, 1125, 210},
             .tabIndex = 11,
             .background = lightGrey,
             .foreground = black},
            {.name = "Command5",
             .kind = K::Button,
             .text = "&Costs",
             .rect = {90, 1080, 1140, 330},
             .tabIndex = 9,
             .font = boldFont(msSansSerif, 12)},
            // The running total reads as a display field: a white box with a border.
            {.name = "Label5",
             .kind = K::Label,
             .rect = {1305, 1080, 1725, 330},
             .tabIndex = 3,
             .font = boldFont(arial, 12),
             .background = white,
             .foreground = red,
             .border = true},
            {.name = "Command1",
             .kind = K::Button,
             .text = "&Start",
             .rect = {120, 1440, 660, 375},
             .tabIndex = 4},
            {.name = "Command4",
             .kind = K::Button,
             .text = "&Pause",
             .rect = {840, 1440, 780, 375},
             .tabIndex = 5},
            {.name = "Command2",
             .kind = K::Button,
             .text = "Sa&ve",
             .rect = {1680, 1440, 660, 375},
             .tabIndex = 6},
            {.name = "Command3",
             .kind = K::Button,
             .text = "&Exit",
             .rect = {2400, 1440, 735, 375},
             .tabIndex = 7},
            {.name = "Command6",
             .kind = K::Button,
             .text = "S&ettings",
             .rect = {120, 1920, 1470, 375},
             .tabIndex = 13},
            {.name = "Command7",
             .kind = K::Button,
             .text = "Top of Desk",
             .rect = {1680, 1920, 1455, 390},
             .tabIndex = 14},
            {.name = "Label12",
             .kind = K::Label,
             .text = "Basic",
             .rect = {120, 2400, 1425, 255},
             .tabIndex = 10,
             .font = boldFont(msSansSerif, 12),
             .background = lightGrey,
             .foreground = blue},
            {.name = "Command8",
             .kind = K::Button,
             .text = "Ex&plain Costs",
             .rect = {1680, 2400, 1455, 375},
             .tabIndex = 17},
            {.name = "Check1",
             .kind = K::CheckBox,
             .text = "Connected",
             .rect = {120, 2760, 1335, 255},
             .tabIndex = 18,
             .background = lightGrey,
             .enabled = false},
            {.name = "Check2",
             .kind = K::CheckBox,
             .text = "Extended Terminal Mode",
             .rect = {120, 3000, 3015, 255},
             .tabIndex = 19,
             .background = lightGrey},
            {.name = "Timer1", .kind = K::Timer, .enabled = false, .intervalMs = 5000},
            {.name = "Comm1", .kind = K::SerialPort},
        }};
    return layout;
}

QString controlNameOf(MainButton button) {
    // Without a default label, a compiler that warns of unhandled enumerators can point here when
    // MainButton grows. The numbers follow the enumerators, not the places on the window: Command4
    // stands between Command1 and Command2.
    switch (button) {
    case MainButton::Start:
        return QStringLiteral("Command1");
    case MainButton::Save:
        return QStringLiteral("Command2");
    case MainButton::Exit:
        return QStringLiteral("Command3");
    case MainButton::PauseOrResume:
        return QStringLiteral("Command4");
    case MainButton::Costs:
        return QStringLiteral("Command5");
    case MainButton::Settings:
        return QStringLiteral("Command6");
    case MainButton::TopOfDesk:
        return QStringLiteral("Command7");
    case MainButton::Explain:
        return QStringLiteral("Command8");
    }
    // Reached only with a value that is no enumerator, such as one made by a cast. The null string
    // matches no name in the table, so WindowLayout::find would return nullptr for it.
    return QString();
}
