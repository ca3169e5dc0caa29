/*
 * Checks the window tables as plain data, without building a widget. The first tests walk through
 * all tables and hold them to common rules on names, tab indices and the containers of option
 * buttons. The others compare window properties, chosen rows and one focus order with values
 * written out here. Places and sizes are in twips throughout.
 */
#include "layouts/window_layouts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

// Rules every table keeps, whatever its window.
TEST(LayoutTables, NamesAndTabIndicesAreUnique) {
    for (const WindowLayout* window : allWindowLayouts()) {
        // Both sets start empty for each window, so a name or tab index may occur again in another
        // window but not twice in one.
        std::set<QString> names;
        std::set<int> tabs;
        for (const ControlLayout& control : window->controls) {
            // insert() reports false in its second member when the value was already there, which
            // is how a duplicate shows.
            EXPECT_TRUE(names.insert(control.name).second)
                << qPrintable(window->formName) << " " << qPrintable(control.name);
            // An entry without a widget still needs a name of its own, but its tab index is not
            // compared.
            if (!control.hasWidget())
                continue;
            EXPECT_TRUE(tabs.insert(control.tabIndex).second)
                << qPrintable(window->formName) << " " << qPrintable(control.name);
        }
        // The set is sorted, so its first element is the lowest index, and reading it needs at
        // least one entry. Numbering must start at 0; gaps are not checked.
        ASSERT_FALSE(tabs.empty());
        EXPECT_EQ(*tabs.begin(), 0) << qPrintable(window->formName);
    }
}

TEST(LayoutTables, OptionButtonsSitInAFrameOfTheirWindow) {
    for (const WindowLayout* window : allWindowLayouts()) {
        for (const ControlLayout& control : window->controls) {
            if (control.kind != ControlKind::OptionButton)
                continue;
            // The container is given by name and looked up in the same window's table, so a frame
            // of another window does not count.
            const ControlLayout* frame = window->find(control.container);
            ASSERT_NE(frame, nullptr) << qPrintable(control.name);
            EXPECT_EQ(frame->kind, ControlKind::Frame);
        }
    }
}

TEST(LayoutTables, WindowsHaveTheirFormNamesCaptionsAndFrames) {
    // The rows below are filled by position, so their values must follow the order of these
    // members. The window is held by reference and is the table itself, not a copy.
    struct Row {
        const WindowLayout& window;
        const char* formName;
        const char* caption;
        TwipsRect rect;
        FrameKind frame;
        bool icon;
    };
    // The four numbers are left, top, width and height. The main window's 3285 by 3270 twips come
    // to 219 by 218 pixels at 96 dpi.
    const Row rows[] = {
        {mainWindowLayout(), "Tarvio", "Tarvio", {105, 6675, 3285, 3270}, FrameKind::Default, true},
        {settingsLayout(),
         "Settings",
         "Defaults",
         {3210, 3795, 6855, 3120},
         FrameKind::Default,
         false},
        {reportingLayout(),
         "Dialog",
         "Reporting",
         {3390, 3825, 6690, 2865},
         FrameKind::Default,
         false},
        {infoLayout(), "INFO", "Information", {5550, 345, 4470, 3090}, FrameKind::Special, false},
        {explainLayout(),
         "Explain",
         "Explain Costs",
         {2730, 3495, 7365, 2310},
         FrameKind::Special,
         false},
        {networkLayout(),
         "Network",
         "Network",
         {1440, 3870, 6480, 2865},
         FrameKind::Default,
         false},
        {helpLayout(), "help", "Help", {4305, 7830, 5175, 240}, FrameKind::Special, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.window.formName, QString::fromUtf8(row.formName));
        EXPECT_EQ(row.window.caption, QString::fromUtf8(row.caption));
        EXPECT_EQ(row.window.rect, row.rect) << row.formName;
        EXPECT_EQ(row.window.frame, row.frame) << row.formName;
        EXPECT_EQ(row.window.programIcon, row.icon) << row.formName;
        EXPECT_EQ(row.window.background, colours::lightGrey) << row.formName;
    }
    EXPECT_EQ(reportingLayout().foreground, colours::white);
}

// Spot checks of single rows, written out here so that a slip in a table
// shows up even though the widget tests read the same tables.
TEST(LayoutTables, RowsCarryTheirTextsPlacesAndStates) {
    const ControlLayout* costs = mainWindowLayout().find("Command5");
    ASSERT_NE(costs, nullptr);
    // The table keeps the ampersand, which marks the shortcut letter and is not displayed as such.
    EXPECT_EQ(costs->text, "&Costs");
    // The extra parentheses keep the macro from taking the commas between the braces as separators
    // of its own arguments.
    EXPECT_EQ(costs->rect, (TwipsRect{90, 1080, 1140, 330}));
    EXPECT_EQ(costs->tabIndex, 9);
    EXPECT_EQ(costs->font, boldFont(msSansSerif, 12));

    const ControlLayout* total = mainWindowLayout().find("Label5");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->font, boldFont(arial, 12));
    EXPECT_EQ(total->background, colours::white);
    EXPECT_EQ(total->foreground, colours::red);

    const ControlLayout* timer = mainWindowLayout().find("Timer1");
    ASSERT_NE(timer, nullptr);
    // The interval and the enabled state are set apart from each other: this timer has its five
    // seconds although it starts switched off.
    EXPECT_EQ(timer->intervalMs, 5000);
    EXPECT_FALSE(timer->enabled);
    EXPECT_NE(mainWindowLayout().find("Comm1"), nullptr);

    EXPECT_EQ(settingsLayout().find("Rateh")->maxLength, 6);
    EXPECT_TRUE(settingsLayout().find("Option1")->selected);
    EXPECT_FALSE(settingsLayout().find("Option2")->selected);
    EXPECT_EQ(settingsLayout().find("Text1")->text, "2");
    EXPECT_EQ(settingsLayout().find("Label6")->foreground, colours::darkGrey);

    EXPECT_FALSE(reportingLayout().find("Command1")->enabled);
    EXPECT_FALSE(reportingLayout().find("Command2")->enabled);
    EXPECT_FALSE(reportingLayout().find("rfile")->enabled);
    EXPECT_EQ(reportingLayout().find("File1")->pattern, "*.tvc");

    EXPECT_EQ(infoLayout().find("Label1")->foreground, colours::darkBlue);
    // The run of spaces is part of the text and is compared with it.
    EXPECT_EQ(infoLayout().find("Label6")->text, "Program:           Tarvio 1.0");
    EXPECT_EQ(explainLayout().find("Label4")->font, headingFont(msSansSerif, 8.25));
    EXPECT_EQ(explainLayout().find("Command1")->font, boldFont(msSansSerif, 9.75));
    EXPECT_TRUE(networkLayout().find("Text2")->masked);
    EXPECT_TRUE(helpLayout().find("Timer1")->enabled);
}

TEST(LayoutTables, HelpLabelIsFifteenTwipsTallerThanTheStrip) {
    const ControlLayout* label = helpLayout().find("Label1");
    ASSERT_NE(label, nullptr);
    // The strip is 240 twips high, so the label has 255: 17 pixels against 16 at 96 dpi.
    EXPECT_EQ(label->rect.height, helpLayout().rect.height + 15);
}

TEST(LayoutTables, FocusOrderLeavesOutLabelsFramesAndTimers) {
    QStringList names;
    for (const ControlLayout* control : settingsLayout().focusOrder())
        names << control->name;
    // The lists are compared in order, so this fixes the sequence as well as the members. Label6,
    // for one, is in the table but must not appear here.
    EXPECT_EQ(names,
              (QStringList{"Command1", "Command2", "kurs", "Rateh", "RateL", "excel", "Macro",
                           "fname", "Macro1", "Option1", "Option2", "Option3", "Text1"}));
}
