/*
 * Exercises a slot that makes a window on demand, shows it, hides it and drops it. The fixture
 * builds each slot with a factory for a form that counts its load steps in the fixture's counter,
 * so the count tells a window that was kept from one built anew. An unloaded window is deleted
 * only when the deferred deletes run, which is why tests that follow its end hold it in a
 * QPointer. Closing is tried both as the user's command and as the program's own call.
 */
#include "fakes/widget_test_support.h"
#include "layouts/forms/form_slot.h"
#include "layouts/window_layouts.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <gtest/gtest.h>

namespace {

// A window with a load step that counts its runs and fills one field.
class CountingForm : public Form {
public:
    // The counter belongs to the caller and must outlive the form. Being a reference, it keeps
    // adding up when one form is dropped and the next is built.
    CountingForm(const WindowLayout& layout, int& loadCount) : Form(layout), loads(loadCount) {}

protected:
    void load() override {
        ++loads;
        if (auto* field = control<QLineEdit>(QStringLiteral("Text1")))
            field->setText(QStringLiteral("loaded"));
    }

private:
    int& loads;
};

class FormSlots : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    // Deletes windows that a test unloaded but left waiting for the event loop, so that none is
    // carried into the next test.
    void TearDown() override { runDeferredDeletes(); }

    // The factory keeps a reference to the layout and to the fixture, so both must outlive the
    // slot. All slots of one test add to the same counter.
    std::unique_ptr<FormSlot<CountingForm>> slotFor(const WindowLayout& layout) {
        return std::make_unique<FormSlot<CountingForm>>(
            [this, &layout] { return std::make_unique<CountingForm>(layout, loads); });
    }

    // The window manager's close command arrives as a spontaneous event.
    static void closeByUser(QWidget* window) {
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(window, &event); // sendEvent would clear the flag
    }

    int loads = 0;
};

TEST_F(FormSlots, NothingIsThereBeforeTheFirstShowing) {
    auto slot = slotFor(networkLayout());
    EXPECT_FALSE(slot->isLoaded());
    EXPECT_EQ(slot->get(), nullptr);
    // Hiding and unloading an empty slot must do nothing, and above all must not create the
    // window. The zero count below confirms it.
    slot->hide();
    slot->unload();
    EXPECT_FALSE(slot->isLoaded());
    EXPECT_EQ(loads, 0);
}

TEST_F(FormSlots, ShowingLoadsOnceAndShowingAgainChangesNothing) {
    auto slot = slotFor(networkLayout());
    CountingForm* first = slot->show();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(loads, 1);

    // Replaces the "loaded" that the load step wrote, so a second run of that step would show in
    // the text as well as in the count.
    first->control<QLineEdit>("Text1")->setText(QStringLiteral("F:"));
    EXPECT_EQ(slot->show(), first);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(first->control<QLineEdit>("Text1")->text(), QStringLiteral("F:"));
}

TEST_F(FormSlots, AMinimizedWindowShownAgainComesBackRestored) {
    auto slot = slotFor(explainLayout());
    auto other = slotFor(networkLayout());
    CountingForm* window = slot->show();
    window->showMinimized();
    // The other window's load is the second of the two counted below. Loading the first one again
    // would make it three.
    other->show();
    ASSERT_TRUE(window->isMinimized());

    EXPECT_EQ(slot->show(), window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(loads, 2) << "not loaded afresh";
}

TEST_F(FormSlots, AHiddenWindowKeepsItsState) {
    auto slot = slotFor(networkLayout());
    CountingForm* window = slot->show();
    window->control<QLineEdit>("Text1")->setText(QStringLiteral("F:"));
    slot->hide();
    EXPECT_TRUE(slot->isLoaded());
    EXPECT_FALSE(window->isVisible());

    EXPECT_EQ(slot->show(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(window->control<QLineEdit>("Text1")->text(), QStringLiteral("F:"));
}

TEST_F(FormSlots, AnUnloadedWindowIsLoadedAfreshAtItsNextShowing) {
    auto slot = slotFor(networkLayout());
    QPointer<CountingForm> old = slot->show();
    old->control<QLineEdit>("Text1")->setText(QStringLiteral("F:"));
    slot->unload();
    EXPECT_FALSE(slot->isLoaded());
    // Unloading hides the window at once, while the object lives on until the deferred deletes
    // run.
    EXPECT_FALSE(old->isVisible());
    runDeferredDeletes();
    EXPECT_TRUE(old.isNull());

    CountingForm* fresh = slot->show();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(fresh->control<QLineEdit>("Text1")->text(), QStringLiteral("loaded"));
}

TEST_F(FormSlots, AWindowCanUnloadItselfFromItsOwnHandler) {
    auto slot = slotFor(networkLayout());
    QPointer<CountingForm> window = slot->show();
    auto* button = window->control<QPushButton>("Command2");
    QObject::connect(button, &QPushButton::clicked, window, [&slot] { slot->unload(); });
    // click() emits the signal directly, so unload() runs inside the button's own handler.
    // Deleting the form there would destroy the button while its click is still being handled.
    button->click();
    EXPECT_FALSE(slot->isLoaded());
    EXPECT_FALSE(window.isNull()); // gone only once the handler has returned
    runDeferredDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(FormSlots, LoadingWithoutShowingRunsTheLoadStepAndStaysHidden) {
    auto slot = slotFor(reportingLayout());
    CountingForm* window = slot->load();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(loads, 1);
    // A second load() hands back the same window and does not run the load step again.
    EXPECT_EQ(slot->load(), window);
    EXPECT_EQ(loads, 1);
}

TEST_F(FormSlots, TheSlotDestroysItsWindow) {
    auto slot = slotFor(networkLayout());
    QPointer<CountingForm> window = slot->show();
    // Unlike unload(), destroying the slot deletes the window on the spot: no deferred deletes run
    // before the check.
    slot.reset();
    EXPECT_TRUE(window.isNull());
}

TEST_F(FormSlots, ClosingAnOrdinaryWindowUnloadsIt) {
    auto slot = slotFor(settingsLayout());
    CountingForm* window = slot->show();
    closeByUser(window);
    EXPECT_FALSE(slot->isLoaded());
    slot->show();
    EXPECT_EQ(loads, 2);
}

TEST_F(FormSlots, TheUserCannotCloseAWindowOfTheSpecialFrameButTheProgramCan) {
    for (const WindowLayout* layout : {&infoLayout(), &explainLayout(), &helpLayout()}) {
        SCOPED_TRACE(qPrintable(layout->formName));
        auto slot = slotFor(*layout);
        CountingForm* window = slot->show();
        int asked = 0;
        QObject::connect(window, &Form::closeAsked, [&asked] { ++asked; });
        closeByUser(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(slot->isLoaded());
        EXPECT_EQ(asked, 1) << "the window is told, to go its own way";
        // close() sends an event without the spontaneous flag, so the frame that refused the user
        // lets the program through, and the slot is emptied.
        window->close();
        EXPECT_FALSE(slot->isLoaded());
    }
}

} // namespace
