/*
 * Holds each built Form against the WindowLayout table it was made from. BuiltWindows runs once
 * for each layout in allWindowLayouts() and walks the table's controls, finding each widget by its
 * name and comparing kind, text, place, fonts, colours, timers and keyboard order. WindowDetails
 * adds single cases that a table comparison can't show, such as typing past a limit, overlapping
 * controls and painted pixels. Places in the tables are in twips, so comparisons go through the
 * form's own scale.
 */
#include "fakes/widget_test_support.h"
#include "layouts/forms/fonts.h"
#include "layouts/forms/form.h"
#include "layouts/forms/form_builder.h"
#include "layouts/forms/simple_combo_box.h"
#include "layouts/window_layouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QColor toColor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Tells whether the widget has the Qt class expected for the kind; a subclass passes as well. The
// two list kinds share QListWidget, so this check can't tell them apart.
bool hasKind(const QWidget* widget, ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return qobject_cast<const QLabel*>(widget);
    case ControlKind::Button:
        return qobject_cast<const QPushButton*>(widget);
    case ControlKind::CheckBox:
        return qobject_cast<const QCheckBox*>(widget);
    case ControlKind::TextBox:
        return qobject_cast<const QLineEdit*>(widget);
    case ControlKind::Frame:
        return qobject_cast<const QGroupBox*>(widget);
    case ControlKind::OptionButton:
        return qobject_cast<const QRadioButton*>(widget);
    case ControlKind::SimpleCombo:
        return qobject_cast<const SimpleComboBox*>(widget);
    case ControlKind::DriveList:
        return qobject_cast<const QComboBox*>(widget);
    case ControlKind::DirectoryList:
    case ControlKind::FileList:
        return qobject_cast<const QListWidget*>(widget);
    // These kinds have no widget to check, so the answer is false. There is no default label,
    // which lets a compiler warn when a new kind is left out.
    case ControlKind::Timer:
    case ControlKind::SerialPort:
        break;
    }
    return false;
}

// QAbstractButton covers push buttons, check boxes and option buttons in one step. Combo boxes and
// lists fall through to an empty string, so their table rows must have no text either.
QString shownText(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    return QString();
}

// Entry kinds paint their area with the palette's Base and Text colours; the others use the
// widget's own background and foreground roles. The colour test picks its roles by this.
bool isEntry(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::SimpleCombo ||
           kind == ControlKind::DirectoryList || kind == ControlKind::FileList;
}

class BuiltWindows : public ::testing::TestWithParam<const WindowLayout*> {
protected:
    void SetUp() override {
        ensureApplication();
        // Built but not shown; a test that depends on showing does it itself.
        window = std::make_unique<Form>(*GetParam());
    }
    const WindowLayout& table() const { return *GetParam(); }
    std::unique_ptr<Form> window;
};

TEST_P(BuiltWindows, WindowHasItsCaptionPlaceColoursAndFrame) {
    const TwipsScale& scale = window->twips();
    EXPECT_EQ(window->objectName(), table().formName);
    EXPECT_EQ(window->windowTitle(), table().caption);
    EXPECT_EQ(window->geometry(), scale.toPixels(table().rect));
    EXPECT_EQ(window->palette().color(QPalette::Window), toColor(table().background));
    EXPECT_TRUE(window->autoFillBackground());
    // A table without a foreground leaves the colour to the style, so there is nothing to compare.
    if (table().foreground) {
        EXPECT_EQ(window->palette().color(QPalette::WindowText), toColor(*table().foreground));
    }
    const Qt::WindowFlags flags = window->windowFlags();
    const bool special = table().frame == FrameKind::Special;
    // CustomizeWindowHint drops Qt's default title bar hints, so a special frame has only those
    // set by hand: a title, but neither system menu nor close button.
    EXPECT_EQ(flags.testFlag(Qt::CustomizeWindowHint), special);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    if (special) {
        EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        // Equal limits mean that the user can't resize the window.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
    EXPECT_EQ(window->windowIcon().isNull(), !table().programIcon)
        << "only the main window carries the program's icon";
}

TEST_P(BuiltWindows, EveryControlHasItsKindTextPlaceAndState) {
    const TwipsScale& scale = window->twips();
    for (const ControlLayout& control : table().controls) {
        // Adds form and control to each failure message, as one loop checks them all.
        SCOPED_TRACE(qPrintable(table().formName + QLatin1Char('.') + control.name));
        if (!control.hasWidget())
            continue;
        const auto* widget = window->control<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(hasKind(widget, control.kind));
        EXPECT_EQ(shownText(widget), control.text);
        EXPECT_EQ(widget->geometry(), scale.toPixels(control.rect));
        // isEnabled() also takes in the parents, so an enabled control inside a disabled frame
        // would fail here.
        EXPECT_EQ(widget->isEnabled(), control.enabled);
        // A control without a container sits directly on the form. The place compared above is
        // relative to this parent.
        const QString parentName =
            control.container.isEmpty() ? table().formName : control.container;
        EXPECT_EQ(widget->parentWidget()->objectName(), parentName);
        if (auto* option = qobject_cast<const QRadioButton*>(widget)) {
            EXPECT_EQ(option->isChecked(), control.selected);
        }
        if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // No limit in the table means 32767, which is QLineEdit's own default.
            EXPECT_EQ(edit->maxLength(), control.maxLength > 0 ? control.maxLength : 32767);
            EXPECT_EQ(edit->echoMode() == QLineEdit::Password, control.masked);
        }
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_EQ(label->wordWrap(), control.wordWrap);
        }
        if (control.kind == ControlKind::FileList) {
            EXPECT_EQ(widget->property("pattern").toString(), control.pattern);
        }
    }
}

TEST_P(BuiltWindows, ControlsHaveTheirFontsAndColours) {
    const FontSpec fallback = windowDefaultFont;
    for (const ControlLayout& control : table().controls) {
        SCOPED_TRACE(qPrintable(table().formName + QLatin1Char('.') + control.name));
        if (!control.hasWidget())
            continue;
        const auto* widget = window->control<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        const FontSpec font = control.font.value_or(fallback);
        // family() gives the name asked for, even where the machine lacks that font, so this holds
        // everywhere. What it resolves to is tested in WindowDetails.
        EXPECT_EQ(widget->font().family(), font.family);
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), font.points);
        EXPECT_EQ(widget->font().bold(), font.bold);
        EXPECT_EQ(widget->font().underline(), font.underline);

        const QPalette& palette = widget->palette();
        if (control.background) {
            const auto role = isEntry(control.kind) ? QPalette::Base : widget->backgroundRole();
            EXPECT_EQ(palette.color(role), toColor(*control.background));
            // A label or button shows its background colour only if it fills itself. An entry
            // paints its Base colour anyway and must not have the flag.
            EXPECT_EQ(widget->autoFillBackground(), !isEntry(control.kind));
        }
        if (control.foreground) {
            const auto role = isEntry(control.kind) ? QPalette::Text : widget->foregroundRole();
            EXPECT_EQ(palette.color(role), toColor(*control.foreground));
        }
    }
}

TEST_P(BuiltWindows, TimersRunAsTheTableSays) {
    for (const ControlLayout& control : table().controls) {
        if (!control.isTimer())
            continue;
        QTimer* timer = window->timer(control.name);
        ASSERT_NE(timer, nullptr) << qPrintable(control.name);
        EXPECT_EQ(timer->interval(), control.intervalMs);
        // The enabled state decides alone: the timers have to run before the window is shown.
        EXPECT_EQ(timer->isActive(), control.enabled);
    }
}

TEST_P(BuiltWindows, TabGoesThroughTheControlsInKeyboardOrder) {
    QStringList expected;
    for (const ControlLayout* control : table().focusOrder())
        expected << control->name;
    // The chain also holds the inner widgets of combo boxes and lists.
    QStringList chain;
    QWidget* widget = window.get();
    // The focus chain is a ring, so the walk ends when it is back at the window. Names not
    // expected are passed over and repeated ones count once, at their first place.
    do {
        widget = widget->nextInFocusChain();
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
    } while (widget != window.get());
    // Comparing whole lists finds a missing control as well as a wrong order.
    EXPECT_EQ(chain, expected);

    for (const ControlLayout& control : table().controls) {
        if (control.hasWidget() && !control.takesFocus()) {
            EXPECT_EQ(window->control<QWidget>(control.name)->focusPolicy(), Qt::NoFocus)
                << qPrintable(control.name);
        }
    }
}

TEST_P(BuiltWindows, FirstEnabledControlInKeyboardOrderHasTheFocusOnShow) {
    // The focus is given when the window is shown. focusWidget() answers for the window itself, so
    // it needn't be the active one.
    window->show();
    // Stays null when the keyboard order is empty, and then the window must have no focus widget.
    QWidget* expected = nullptr;
    for (const ControlLayout* control : table().focusOrder()) {
        expected = window->control<QWidget>(control->name);
        if (expected->isEnabled())
            break;
    }
    EXPECT_EQ(window->focusWidget(), expected);
}

} // namespace

// Rows print the form they build; found by argument lookup beside WindowLayout.
void PrintTo(const WindowLayout* layout, std::ostream* out) {
    *out << layout->formName.toStdString();
}

namespace {

// Becomes the last part of the test's name, so form names have to be unique and made of letters,
// digits or underscores.
std::string windowName(const ::testing::TestParamInfo<const WindowLayout*>& info) {
    return info.param->formName.toStdString();
}

// A layout added to allWindowLayouts() gets all the tests above without a change here.
INSTANTIATE_TEST_SUITE_P(AllWindows, BuiltWindows, ::testing::ValuesIn(allWindowLayouts()),
                         windowName);

class WindowDetails : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_F(WindowDetails, MissingWindowFontsResolveToLiberationSans) {
    Form main(mainWindowLayout());
    for (const char* name : {"Command5", "Label5", "Label1"}) {
        const QFont font = main.control<QWidget>(name)->font();
        if (QFontDatabase::hasFamily(font.family()))
            continue; // the machine has the real font
        // QFontInfo tells which font is really used, where QFont only repeats the request. The
        // first substitute in the list has to win.
        EXPECT_EQ(QFontInfo(font).family(), windowFontSubstitutes().front()) << name;
    }
}

TEST_F(WindowDetails, HelpStripCutsOffTheLowerEdgeOfItsLabel) {
    Form help(helpLayout());
    const auto* label = help.control<QLabel>("Label1");
    EXPECT_GT(label->geometry().bottom(), help.rect().bottom());
    // The label is taller than the window by 15 twips, one pixel at 96 dots per inch, so its lower
    // edge falls outside.
    EXPECT_EQ(label->height(), help.height() + help.twips().toPixelsY(15));
}

TEST_F(WindowDetails, RatehTakesSixTypedCharactersButShowsALongerValueWhole) {
    Form settings(settingsLayout());
    auto* rateh = settings.control<QLineEdit>("Rateh");
    QTest::keyClicks(rateh, QStringLiteral("12345678"));
    EXPECT_EQ(rateh->text(), QStringLiteral("123456"));
    rateh->clear();
    // insert() obeys the length limit as typing does: of these seven characters six remain.
    rateh->insert(QStringLiteral("äöüßéè€")); // as a paste
    EXPECT_EQ(rateh->text().size(), 6);

    // Seven characters, one over the limit; a plain setText() would cut the last one off.
    showWholeText(*rateh, QStringLiteral("12345.6"));
    EXPECT_EQ(rateh->text(), QStringLiteral("12345.6")) << "a loaded value is kept whole";
    QTest::keyClick(rateh, Qt::Key_End);
    QTest::keyClicks(rateh, QStringLiteral("7"));
    EXPECT_EQ(rateh->text(), QStringLiteral("12345.6")) << "typing does not make it longer";
    // Two steps back leave "12345". The 8 then fits as the sixth character and the 9 is refused.
    QTest::keyClick(rateh, Qt::Key_Backspace);
    QTest::keyClick(rateh, Qt::Key_Backspace);
    QTest::keyClicks(rateh, QStringLiteral("89"));
    EXPECT_EQ(rateh->text(), QStringLiteral("123458")) << "shortened, the limit is back";
}

TEST_F(WindowDetails, ALaterControlOfTheTableLiesAboveAnEarlierOneItOverlaps) {
    Form settings(settingsLayout());
    // Label4 reaches 30 twips into Rateh's left border.
    const QPoint overlap(settings.twips().toPixelsX(1725), settings.twips().toPixelsY(620));
    // Both controls have to cover the point, or the answer of childAt() would say nothing about
    // their order.
    ASSERT_TRUE(settings.control<QWidget>("Label4")->geometry().contains(overlap));
    ASSERT_TRUE(settings.control<QWidget>("Rateh")->geometry().contains(overlap));
    // childAt() returns the topmost child. Qt puts later siblings on top, so the order in which
    // the table's controls are created matters.
    EXPECT_EQ(settings.childAt(overlap), settings.control<QWidget>("Rateh"));
}

TEST_F(WindowDetails, GermanIsTheOnlySelectedOption) {
    Form settings(settingsLayout());
    EXPECT_TRUE(settings.control<QRadioButton>("Option1")->isChecked());
    // Option buttons with the same parent exclude each other, so choosing one has to clear the
    // other.
    settings.control<QRadioButton>("Option3")->click();
    EXPECT_FALSE(settings.control<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(settings.control<QRadioButton>("Option3")->isChecked());
}

TEST_F(WindowDetails, TotalCostLabelHasABlackBorderOnWhite) {
    Form main(mainWindowLayout());
    main.show();
    // grab() paints the label into a picture, so this tests what is drawn and not what the style
    // was told.
    const QImage picture = main.control<QLabel>("Label5")->grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() / 2), QColor(Qt::black));
    // Two pixels below the top edge, at half the width: inside a thin border and above the text.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 2), QColor(Qt::white));
}

TEST_F(WindowDetails, SimpleComboShowsOnlyItsEditField) {
    Form network(networkLayout());
    network.show();
    auto* combo = network.control<SimpleComboBox>("Combo1");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    // Eight pixels are allowed for the frame, which leaves no room for an arrow button.
    EXPECT_GE(combo->lineEdit()->width(), combo->width() - 8);
    // Even when asked outright, the list must stay closed.
    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(WindowDetails, NumberFieldsAlignToTheRight) {
    Form settings(settingsLayout());
    for (const char* name : {"kurs", "Rateh"}) {
        // Tested as a bit, because the alignment also holds a vertical part.
        EXPECT_TRUE(settings.control<QLineEdit>(name)->alignment() & Qt::AlignRight) << name;
    }
}

} // namespace
