#include "layouts/forms/form.h"
#include "meter/ui/main_window.h"
#include "program_windows_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

// The program's own windows, as the user sees them once their load steps have
// run: every control lies where its layout table puts it, as large as the
// table makes it, and a click anywhere in that area reaches it.

namespace {

// Asks a button whether a click at a point of its own presses it, as the
// button itself decides that.
struct ButtonHits : QAbstractButton {
    static bool at(const QAbstractButton& button, QPoint point) {
        return (button.*(&ButtonHits::hitButton))(point);
    }
};

void pressButton(const Form& window, const char* name) {
    window.control<QPushButton>(QString::fromLatin1(name))->click();
}

// A move without a pressed button, delivered to the widget under the mouse
// as the application does: it brings up the help strip.
void moveOver(QWidget* widget) {
    const QPoint at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The windows, opened as the user opens them: from the main window's
// buttons, the network window from the reporting window, and the help strip
// by moving over a button.
std::vector<const Form*> openEveryWindow(MainWindow& main) {
    main.show();
    pressButton(main, "Command5");
    pressButton(main, "Command6");
    pressButton(main, "Command8");
    moveOver(main.control<QPushButton>(QStringLiteral("Command1")));
    std::vector<const Form*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<const Form*>(widget); form && form->isVisible())
            shown.push_back(form);
    for (const Form* form : shown)
        if (form->layout().formName == QStringLiteral("Dialog"))
            pressButton(*form, "Command4");
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<const Form*>(widget);
            form && form->isVisible() && form->layout().formName == QStringLiteral("Network"))
            shown.push_back(form);
    return shown;
}

// The corners and the middle of an area of that size.
std::vector<QPoint> pointsOf(QSize size) {
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    return {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}, {right / 2, bottom / 2}};
}

class WindowsMatchTheirTables : public testing::Test {
protected:
    void SetUp() override { windows = openEveryWindow(program.windows.mainWindow()); }

    ProgramWindowsOnFakes program;
    std::vector<const Form*> windows;
};

TEST_F(WindowsMatchTheirTables, AllSevenWindowsAreThere) {
    std::set<QString> names;
    for (const Form* window : windows)
        names.insert(window->layout().formName);
    EXPECT_EQ(names, (std::set<QString>{"Tarvio", "Settings", "Dialog", "INFO", "Explain",
                                        "Network", "help"}));
}

TEST_F(WindowsMatchTheirTables, EveryControlHasItsPlaceAndSize) {
    for (const Form* window : windows) {
        const TwipsScale& scale = window->twips();
        for (const ControlLayout& control : window->layout().controls) {
            if (!control.hasWidget())
                continue;
            SCOPED_TRACE(qPrintable(window->layout().formName + u'.' + control.name));
            const auto* widget = window->control<QWidget>(control.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), scale.toPixels(control.rect));
            EXPECT_TRUE(widget->isVisible());
        }
    }
}

// A click in the middle of a control lands on it (not on the window or a
// neighbour); a button, check box or option button takes a click anywhere
// in its area, up to its corners.
TEST_F(WindowsMatchTheirTables, AClickAnywhereInAControlsAreaReachesIt) {
    for (const Form* window : windows) {
        const TwipsScale& scale = window->twips();
        for (const ControlLayout& control : window->layout().controls) {
            if (!control.hasWidget())
                continue;
            SCOPED_TRACE(qPrintable(window->layout().formName + u'.' + control.name));
            const auto* widget = window->control<QWidget>(control.name);
            ASSERT_NE(widget, nullptr);
            const QRect area = scale.toPixels(control.rect);
            const QPoint middle = widget->mapTo(window, pointsOf(area.size()).back());
            const QWidget* under = window->childAt(middle);
            EXPECT_TRUE(under == widget || widget->isAncestorOf(under))
                << "lands on " << qPrintable(under ? under->objectName() : QStringLiteral("none"));
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            if (!button)
                continue;
            for (const QPoint point : pointsOf(area.size()))
                EXPECT_TRUE(ButtonHits::at(*button, point))
                    << "at " << point.x() << "," << point.y() << " of " << area.width() << "x"
                    << area.height();
        }
    }
}

const Form* windowNamed(const std::vector<const Form*>& windows, const QString& name) {
    for (const Form* window : windows)
        if (window->layout().formName == name)
            return window;
    return nullptr;
}

// A click by the mouse at a point of the window, in twips from its client
// area's corner, given to the control found there.
void clickAt(const Form& window, int leftTwips, int topTwips) {
    const QPoint at(window.twips().toPixelsX(leftTwips), window.twips().toPixelsY(topTwips));
    QWidget* under = window.childAt(at);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, at));
}

TEST_F(WindowsMatchTheirTables, ClicksFarRightOnARowTickAndSelect) {
    const Form* main = windowNamed(windows, QStringLiteral("Tarvio"));
    const Form* settings = windowNamed(windows, QStringLiteral("Settings"));
    ASSERT_TRUE(main && settings);
    auto* extended = main->control<QCheckBox>(QStringLiteral("Check2"));
    auto* notInstalled = settings->control<QRadioButton>(QStringLiteral("Option3"));
    ASSERT_FALSE(extended->isChecked());
    ASSERT_FALSE(notInstalled->isChecked());

    clickAt(*main, 2900, 3120);
    EXPECT_TRUE(extended->isChecked()) << "Extended Terminal Mode, far right on its row";
    clickAt(*settings, 5700, 1560 + 975 + 200);
    EXPECT_TRUE(notInstalled->isChecked()) << "Not installed, far right on its row";
}

} // namespace
