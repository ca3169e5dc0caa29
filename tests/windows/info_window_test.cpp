/*
 * Opens the information window through the main window's buttons and checks its texts, its layout
 * and how two companion windows share it. "Command6" brings it up with the settings window and
 * "Command8" with the explanation window, and both get the same object. It is hidden rather than
 * unloaded, so a pointer kept from the first opening stays comparable.
 */
#include "meter/main_window_fixture.h"
#include "windows/ui/info_window.h"

namespace {

class InfoWindowTest : public MainWindowFixture {
protected:
    void SetUp() override { open().show(); }
    // Fetched from the hub at each call, so a replaced window would show up as a different
    // pointer.
    InfoWindow* info() { return hub().info().get(); }
    QString infoText(const char* name) {
        return info()->control<QLabel>(QString::fromLatin1(name))->text();
    }
};

TEST_F(InfoWindowTest, NamesTheProgramWithoutTakingTheFocus) {
    click("Command6");
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->windowTitle(), QStringLiteral("Information"));
    EXPECT_EQ(infoText("Label6"), QStringLiteral("Program:           Tarvio 1.0"));
    EXPECT_FALSE(infoText("Label1").isEmpty());
    EXPECT_TRUE(info()->testAttribute(Qt::WA_ShowWithoutActivating));

    // Further lines stay inside the panel's text area.
    const QRect area(info()->twips().toPixels(TwipsRect{360, 480, 4095 - 360, 2775 - 480}));
    for (const char* name : {"Label2", "Label3", "Label4"}) {
        auto* line = info()->control<QLabel>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr) << name;
        EXPECT_TRUE(area.contains(line->geometry())) << name;
    }
}

TEST_F(InfoWindowTest, TwoCompanionWindowsShareOneInformationWindow) {
    click("Command6");
    InfoWindow* first = info();
    click("Command8");
    EXPECT_EQ(info(), first);
    EXPECT_TRUE(hub().info().isVisible());
    EXPECT_TRUE(hub().settingsWindow().isVisible());
    EXPECT_TRUE(hub().explain().isVisible());

    // What a companion's Exit does: it goes, and INFO with it, while the
    // other companion stays open.
    hub().explain().hide();
    hub().info().hide();
    EXPECT_TRUE(hub().settingsWindow().isVisible());
    EXPECT_FALSE(hub().info().isVisible());

    click("Command8");
    EXPECT_EQ(info(), first) << "hidden, not unloaded: shown again as it was";
    EXPECT_TRUE(hub().info().isVisible());
}

} // namespace
