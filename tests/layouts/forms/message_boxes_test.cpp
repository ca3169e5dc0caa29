/*
 * Checks the program's message boxes on three levels: the conversion of their texts, boxes that
 * are built but not run, and the calls that run a box and wait for its answer. Built boxes are
 * inspected through their properties. The calls that wait return only after a click, so each test
 * queues that click beforehand.
 */
#include "fakes/widget_test_support.h"
#include "layouts/forms/message_boxes.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // Answers the box that is about to be shown, as soon as it runs.
    static void answerNextBox(QMessageBox::StandardButton answer) {
        // The zero timer fires when an event loop next runs, which is the loop of the box itself.
        // By then the box is the active modal widget and its button can be clicked.
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(answer)->click();
        });
    }

    MessageBoxes boxes;
};

TEST_F(MessageBoxesTest, CarriageReturnsBreakTheLines) {
    EXPECT_EQ(messageBoxText("Excel not present at c:\\x\rSpecify full File"),
              "Excel not present at c:\\x\nSpecify full File");
    // A carriage return with a line feed makes one break, not two, and a lone one makes a break of
    // its own, so this text has three lines.
    EXPECT_EQ(messageBoxText("a\r\nb\rc"), "a\nb\nc");
    EXPECT_EQ(messageBoxText(""), "");
}

TEST_F(MessageBoxesTest, InformBoxHasOkAndTheProgramTitleUnlessGivenOne) {
    auto box = boxes.makeInformBox("Could not start Wincim", QString(), UserDialogs::Icon::None);
    EXPECT_EQ(box->windowTitle(), "Tarvio");
    EXPECT_EQ(box->text(), "Could not start Wincim");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    auto titled = boxes.makeInformBox("x", "Error", UserDialogs::Icon::Stop);
    EXPECT_EQ(titled->windowTitle(), "Error");
    EXPECT_EQ(titled->icon(), QMessageBox::Critical);
    EXPECT_TRUE(titled->windowIcon().isNull()) << "no window icon; the stop symbol stays";
}

TEST_F(MessageBoxesTest, QuestionBoxHasYesNoAndTheQuestionMark) {
    auto box = boxes.makeQuestionBox("Possible changes will not be saved,\r          Do you agree",
                                     "Say what?");
    EXPECT_EQ(box->windowTitle(), "Say what?");
    EXPECT_EQ(box->text(), "Possible changes will not be saved,\n          Do you agree");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // A null title falls back on the program's name, as it does for the inform box.
    EXPECT_EQ(boxes.makeQuestionBox("x", QString())->windowTitle(), "Tarvio");
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Yes);
}

TEST_F(MessageBoxesTest, AQuestionWhoseYesThrowsSomethingAwayDefaultsToNo) {
    auto box = boxes.makeQuestionBox("Exit without saving costs to file?", "Exit Tarvio",
                                     UserDialogs::DefaultAnswer::No);
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::No);
    // The Escape key answers with the escape button, so it too must keep the user's data.
    EXPECT_EQ(box->standardButton(box->escapeButton()), QMessageBox::No);
}

TEST_F(MessageBoxesTest, AskYesNoReturnsTheAnswer) {
    // One queued click answers one box, so each question gets its own just before it is asked.
    answerNextBox(QMessageBox::Yes);
    EXPECT_TRUE(boxes.askYesNo("Exit without saving costs to file?"));
    answerNextBox(QMessageBox::No);
    EXPECT_FALSE(boxes.askYesNo("Exit without saving costs to file?"));
}

TEST_F(MessageBoxesTest, InformReturnsWhenOkIsPressed) {
    answerNextBox(QMessageBox::Ok);
    boxes.inform("Connect to SRV1 Resource DATA\rReturncode: 0");
    // The box must be gone, not merely answered, by the time inform() returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
