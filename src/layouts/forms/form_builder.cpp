/*
 * Builds a window from its layout table: applyWindowLayout sets up the window itself, then
 * buildControls creates, places and colours its children. Each child gets its table name as object
 * name, and the stacking and tab order passes find it again by that name. Parents own the widgets
 * and timers, so nothing here is deleted by hand. A text box also carries its typing limit as a
 * property, which showWholeText reads later.
 */
#include "layouts/forms/form_builder.h"

#include "layouts/forms/fonts.h"
#include "layouts/forms/form_label.h"
#include "layouts/forms/program_icon.h"
#include "layouts/forms/simple_combo_box.h"
#include "layouts/window_layouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

QColor toColor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

bool isEntryField(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::SimpleCombo:
    case ControlKind::DirectoryList:
    case ControlKind::FileList:
        return true;
    default:
        return false;
    }
}

// Buttons, check boxes and option buttons paint with the button roles,
// labels and frames with the window roles, entry fields with base and text.
void applyColours(QWidget& widget, const ControlLayout& control) {
    // With neither colour given, the palette stays unset and the widget goes on inheriting the
    // window's.
    if (!control.background && !control.foreground)
        return;
    QPalette palette = widget.palette();
    const bool entry = isEntryField(control.kind);
    if (control.background) {
        palette.setColor(entry ? QPalette::Base : widget.backgroundRole(),
                         toColor(*control.background));
        // An entry field paints its Base colour itself; other widgets show the background role
        // reliably only when they fill their own area.
        widget.setAutoFillBackground(!entry);
    }
    if (control.foreground)
        palette.setColor(entry ? QPalette::Text : widget.foregroundRole(),
                         toColor(*control.foreground));
    widget.setPalette(palette);
}

// A check box or option button that takes a click anywhere in its area, as
// large as its table makes it. Qt's own take one only on the box and the
// text, which leaves the rest of the row dead.
template <class Button> class WholeAreaButton : public Button {
public:
    WholeAreaButton(const QString& text, QWidget* parent) : Button(text, parent) {}

protected:
    // The base class depends on the template parameter, so rect() is found only through this.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

QWidget* makeLabel(const ControlLayout& control, QWidget* parent) {
    auto* label = new FormLabel(parent, control.border);
    label->setTextFormat(Qt::PlainText);
    label->setText(control.text);
    label->setWordWrap(control.wordWrap);
    // No alignment in the table means top left, set outright because a QLabel would otherwise
    // centre its text vertically.
    label->setAlignment(control.alignment ? control.alignment : Qt::AlignLeft | Qt::AlignTop);
    return label;
}

const char* const typingLimitProperty = "typingLimit";

QWidget* makeTextBox(const ControlLayout& control, QWidget* parent) {
    auto* edit = new QLineEdit(control.text, parent);
    if (control.maxLength > 0) {
        edit->setMaxLength(control.maxLength);
        // Kept apart from maxLength, which moves with longer values and so can't tell the table's
        // limit.
        edit->setProperty(typingLimitProperty, control.maxLength);
        // Once the user has shortened a longer value, the limit is back.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit = control.maxLength] {
            // With a limit of 10 and a shown value of 14 characters, deleting two makes the
            // maximum 12, so the text can shrink but not grow back; at 8 characters it is 10
            // again. textEdited comes from the user's edits only, not from setText.
            edit->setMaxLength(std::max<int>(limit, int(edit->text().size())));
        });
    }
    if (control.masked)
        edit->setEchoMode(QLineEdit::Password);
    if (control.alignment)
        edit->setAlignment(control.alignment);
    return edit;
}

// Qt makes option buttons with the same parent exclude each other, so the frame they are put into
// is also their group.
QWidget* makeOptionButton(const ControlLayout& control, QWidget* parent) {
    auto* option = new WholeAreaButton<QRadioButton>(control.text, parent);
    option->setChecked(control.selected);
    return option;
}

QWidget* makeFileList(const ControlLayout& control, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setProperty("pattern", control.pattern);
    return list;
}

QWidget* makeWidget(const ControlLayout& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::Label:
        return makeLabel(control, parent);
    case ControlKind::Button:
        return new QPushButton(control.text, parent);
    case ControlKind::CheckBox:
        return new WholeAreaButton<QCheckBox>(control.text, parent);
    case ControlKind::TextBox:
        return makeTextBox(control, parent);
    case ControlKind::Frame:
        return new QGroupBox(control.text, parent);
    case ControlKind::OptionButton:
        return makeOptionButton(control, parent);
    case ControlKind::SimpleCombo:
        return new SimpleComboBox(parent);
    case ControlKind::DriveList:
        return new QComboBox(parent);
    case ControlKind::DirectoryList:
        return new QListWidget(parent);
    case ControlKind::FileList:
        return makeFileList(control, parent);
    // Neither kind has a widget; buildControls skips the null returned here.
    case ControlKind::Timer:
    case ControlKind::SerialPort:
        break;
    }
    return nullptr;
}

// An enabled timer starts while the window is still being built, but its first tick needs the
// event loop, which leaves a derived constructor time to connect its handler.
void makeTimer(const ControlLayout& control, QWidget& window) {
    auto* timer = new QTimer(&window);
    timer->setObjectName(control.name);
    timer->setInterval(control.intervalMs);
    if (control.enabled)
        timer->start();
}

std::vector<const ControlLayout*> inKeyboardOrder(const WindowLayout& layout) {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& control : layout.controls)
        order.push_back(&control);
    // A frame comes before its option buttons whatever their numbers, so
    // that they have a parent to go into.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        // Controls outside frames come first: a frame with tab number 5 precedes its option button
        // with number 1. Within either group the tab number decides, and the stable sort keeps
        // table order for equal numbers.
        const bool aInFrame = !a->container.isEmpty();
        const bool bInFrame = !b->container.isEmpty();
        if (aInFrame != bInFrame)
            return bInFrame;
        return a->tabIndex < b->tabIndex;
    });
    return order;
}

// A control later in the table lies above an earlier one it overlaps, as the
// form's own stacking has it; creation in keyboard order would stack them
// by their tab numbers instead.
void stackInTableOrder(QWidget& window, const WindowLayout& layout) {
    // Each raise() puts a widget above its siblings, so the last in the table ends on top. It acts
    // within one parent only.
    for (const ControlLayout& control : layout.controls)
        if (auto* widget = window.findChild<QWidget*>(control.name))
            widget->raise();
}

} // namespace

TwipsScale screenTwipsScale(const QScreen* screen) {
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return TwipsScale();
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel. Each axis has its own
    // resolution.
    return TwipsScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

Qt::WindowFlags windowFlagsFor(FrameKind frame) {
    // CustomizeWindowHint drops the default title bar buttons, and only the title is asked for
    // again.
    if (frame == FrameKind::Special)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::Window;
}

void applyWindowLayout(QWidget& window, const WindowLayout& layout, const TwipsScale& scale) {
    window.setObjectName(layout.formName);
    // Set before the geometry, so that a window with a parent is already top-level and its
    // position counts on the screen.
    window.setWindowFlags(windowFlagsFor(layout.frame));
    window.setWindowTitle(layout.caption);
    window.setGeometry(scale.toPixels(layout.rect));
    // Controls created later inherit this font unless their table entry names one.
    window.setFont(makeFont(windowDefaultFont));
    // Fixes the size just set by setGeometry, so it has to follow it.
    if (layout.frame == FrameKind::Special)
        window.setFixedSize(window.size());

    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, toColor(layout.background));
    if (layout.foreground)
        palette.setColor(QPalette::WindowText, toColor(*layout.foreground));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    // The others carry none, whatever the application's icon.
    window.setWindowIcon(layout.programIcon ? programIcon() : QIcon());
}

void buildControls(QWidget& window, const WindowLayout& layout, const TwipsScale& scale) {
    std::map<QString, QWidget*> frames;
    for (const ControlLayout* control : inKeyboardOrder(layout)) {
        if (control->isTimer()) {
            makeTimer(*control, window);
            continue;
        }
        const auto frame = frames.find(control->container);
        // An empty or unknown container falls back to the window. The parent also decides where
        // the control's rectangle counts from, since setGeometry is relative to it.
        QWidget* parent = frame == frames.end() ? &window : frame->second;
        QWidget* widget = makeWidget(*control, parent);
        if (!widget)
            continue;
        widget->setObjectName(control->name);
        widget->setGeometry(scale.toPixels(control->rect));
        widget->setEnabled(control->enabled);
        if (control->font)
            widget->setFont(makeFont(*control->font));
        applyColours(*widget, *control);
        if (control->kind == ControlKind::Frame)
            frames[control->name] = widget;
    }

    stackInTableOrder(window, layout);

    QWidget* previous = nullptr;
    for (const ControlLayout* control : layout.focusOrder()) {
        auto* widget = window.findChild<QWidget*>(control->name);
        // Links each widget to the last one found: if B is missing from A, B, C, the tab key goes
        // from A straight to C.
        if (previous && widget)
            QWidget::setTabOrder(previous, widget);
        if (widget)
            previous = widget;
    }
}

void showWholeText(QLineEdit& edit, const QString& text) {
    const QVariant limit = edit.property(typingLimitProperty);
    // Raised before setText, which would cut the text at the old maximum. With a limit of 10, a
    // text of 14 gives 14 and a later one of 6 gives 10 again. A box without the property has no
    // table limit to adjust.
    if (limit.isValid())
        edit.setMaxLength(std::max<int>(limit.toInt(), int(text.size())));
    edit.setText(text);
}
