#pragma once

#include "layouts/twips.h"

#include <QString>
#include <Qt>
#include <optional>
#include <vector>

// The look of a window as data: its own properties and every control with
// kind, fixed text, place, keyboard order and initial state. The widgets are
// made from these tables by layouts/forms/form_builder.h.

enum class ControlKind {
    Label,
    Button,
    CheckBox,
    TextBox,
    Frame,        // a group box with a caption
    OptionButton, // a radio button inside its frame
    SimpleCombo,  // a combo box whose list part stays closed: only the edit field shows
    DriveList,
    DirectoryList,
    FileList,
    Timer,
    SerialPort, // no visible part; the meter probes the port itself
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb lightGrey{224, 224, 224};
inline constexpr Rgb grey{192, 192, 192};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb darkBlue{3, 63, 112};
inline constexpr Rgb darkGrey{64, 64, 64};
} // namespace colours

struct FontSpec {
    QString family;
    double points = 8.25;
    bool bold = false;
    bool underline = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Headings are bold and underlined.
FontSpec headingFont(const QString& family, double points);
FontSpec boldFont(const QString& family, double points);

struct ControlLayout {
    QString name;
    ControlKind kind = ControlKind::Label;
    QString text{}; // caption, or the initial text of a text box
    TwipsRect rect{};
    int tabIndex = -1;              // -1: not in the keyboard order (timers, serial port)
    QString container{};            // the frame that holds the control; empty: the window
    std::optional<FontSpec> font{}; // empty: the window's default font
    std::optional<Rgb> background{};
    std::optional<Rgb> foreground{};
    bool enabled = true;
    bool selected = false; // option button checked at creation
    int maxLength = 0;     // text box; 0: no limit of its own
    bool masked = false;   // text box shows bullets for what is typed
    bool wordWrap = false; // label
    bool border = false;   // label with a single-line border
    Qt::Alignment alignment = {};
    QString pattern{}; // file list
    int intervalMs = 0;

    bool isTimer() const { return kind == ControlKind::Timer; }
    bool hasWidget() const { return kind != ControlKind::Timer && kind != ControlKind::SerialPort; }
    // Labels and frames take part in the numbering but never get the focus.
    bool takesFocus() const;
};

enum class FrameKind {
    Default, // ordinary resizable frame with title bar and system menu
    Special, // title bar only: no system menu, no close command, fixed size
};

struct WindowLayout {
    QString formName{};
    QString caption{};
    TwipsRect rect{}; // client area, in screen twips
    Rgb background = colours::lightGrey;
    std::optional<Rgb> foreground{};
    FrameKind frame = FrameKind::Default;
    bool programIcon = false;
    std::vector<ControlLayout> controls{};

    const ControlLayout* find(const QString& name) const;
    // The controls that get the focus, in keyboard order.
    std::vector<const ControlLayout*> focusOrder() const;
};
