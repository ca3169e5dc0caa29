/*
 * Sends Alt with a letter to the main window and looks at which button goes down or takes the
 * focus. The window has to be shown and active first, because Qt matches shortcuts only in the
 * active window. No click is awaited: the checks read the state right after each key.
 */
#include "fakes/widget_test_support.h"
#include "layouts/forms/form.h"
#include "layouts/window_layouts.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AccessKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        window = std::make_unique<Form>(mainWindowLayout());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QPushButton* button(const char* name) const { return window->control<QPushButton>(name); }
    // The key goes to the window and not to a button, so Qt's shortcut lookup has to find the
    // target.
    void pressAlt(Qt::Key key) { QTest::keyClick(window.get(), key, Qt::AltModifier); }

    std::unique_ptr<Form> window;
};

// A press by access key puts the button down at once; its click follows
// when the button comes up again.
TEST_F(AccessKeys, AltWithTheLetterPressesItsButton) {
    struct Row {
        Qt::Key key;
        const char* name;
    };
    for (const Row& row :
         {Row{Qt::Key_S, "Command1"}, Row{Qt::Key_V, "Command2"}, Row{Qt::Key_C, "Command5"}}) {
        pressAlt(row.key);
        EXPECT_TRUE(button(row.name)->isDown()) << row.name;
        // setDown() changes only the state and emits no signal, so the button comes up here
        // without a click.
        button(row.name)->setDown(false);
    }
}

// A letter that two buttons share only moves the focus, to the next of them
// at each press; neither is pressed.
TEST_F(AccessKeys, ASharedLetterMovesTheFocusBetweenItsButtons) {
    struct Row {
        Qt::Key key;
        const char* first;
        const char* second;
    };
    for (const Row& row :
         {Row{Qt::Key_E, "Command3", "Command6"}, Row{Qt::Key_P, "Command4", "Command8"}}) {
        SCOPED_TRACE(row.first);
        // Which of the two gets the focus first is left open. The test asks only that the second
        // press goes to the other one and the third comes back.
        const QList<QWidget*> sharing{button(row.first), button(row.second)};
        pressAlt(row.key);
        QWidget* firstFocus = window->focusWidget();
        ASSERT_TRUE(sharing.contains(firstFocus));
        pressAlt(row.key);
        QWidget* secondFocus = window->focusWidget();
        EXPECT_NE(secondFocus, firstFocus);
        EXPECT_TRUE(sharing.contains(secondFocus));
        pressAlt(row.key);
        EXPECT_EQ(window->focusWidget(), firstFocus);
        EXPECT_FALSE(button(row.first)->isDown());
        EXPECT_FALSE(button(row.second)->isDown());
    }
}

TEST_F(AccessKeys, TopOfDeskHasNone) {
    EXPECT_TRUE(button("Command7")->shortcut().isEmpty());
    // The counterpart: a button with a marked letter does report its shortcut, so the empty one
    // above means something.
    EXPECT_EQ(button("Command1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
}

} // namespace
