/*
 * Opens the explanation window on a faked clock, meter and settings, and compares five of its
 * labels with expected texts. A table of situations covers weekend, daytime, night, both modes and
 * two locales. Further tests reopen the hidden window after changing the meter, the rates or the
 * date, and check which windows Exit hides. The inputs have to be set before openExplain, because
 * the figures checked are those of the moment of opening.
 */
#include "fakes/row_names.h"
#include "meter/tariff.h"
#include "program_windows_fixture.h"
#include "settings/ui/settings_window.h"
#include "windows/cost_explanation.h"
#include "windows/ui/explain_window.h"
#include "windows/ui/info_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both dates lie in the same week of 2026, one a working day and one on the weekend, so at the
// same hour the date alone can switch the daytime charge off.
const QDate tuesday(2026, 12, 22), saturday(2026, 12, 26);
const QString weekend = QStringLiteral("No prime charge at Weekend");
const QString daytime = QStringLiteral("Time: >8 and <19 o\u00B4clock");
const QString night = QStringLiteral("No charge at night");
const QString extended = QStringLiteral("You are in Extended mode");
const QString basic = QStringLiteral("You are in Basic Mode");

// Label6, Label3, Label7, Label8, Label10.
struct Figures {
    QString connectAmount, connectReason, networkAmount, networkReason, total;
    // Compares the five texts exactly, so a changed separator or a missing decimal counts as a
    // difference.
    bool operator==(const Figures&) const = default;
};

// GoogleTest finds this overload through the namespace of Figures. Without it a failed comparison
// would print the raw bytes of the struct instead of the label texts.
void PrintTo(const Figures& f, std::ostream* out) {
    *out << QStringList{f.connectAmount, f.connectReason, f.networkAmount, f.networkReason, f.total}
                .join(QStringLiteral(" | "))
                .toStdString();
}

// Reads the labels in the order of the Figures members; the braces fill them by position, so both
// orders have to change together.
Figures shownFigures(const ExplainWindow& window) {
    const auto text = [&](const char* name) {
        return window.control<QLabel>(QLatin1String(name))->text();
    };
    return {text("Label6"), text("Label3"), text("Label7"), text("Label8"), text("Label10")};
}

// Opens the window as the main window does, in the locale of the fixture.
ExplainWindow* openExplain(ProgramWindowsOnFakes& program, const QLocale& locale) {
    ExplainWindow* window = program.windows.explain().load();
    window->setAmountLocale(locale);
    program.windows.explain().show();
    program.windows.info().show();
    return window;
}

// One row of the table. The two flags are written straight into the meter in place of a counted
// tick, so a row can combine any flags with any date.
struct Situation {
    const char* name;
    QLocale locale;
    QDate date;
    bool isHighCostTime, isExtendedMode;
    double daytimeExtraRate, hourlyRate;
    Figures expected;
};

// PrintToStringParamName takes the test names from the way a row prints. Each name therefore has
// to be unique and made only of letters, digits and underscores.
ROW_PRINTS_ITS_NAME(Situation)

class ExplainWindowFigures : public testing::TestWithParam<Situation> {};

TEST_P(ExplainWindowFigures, ShowTheChargesOfTheLastCountedTick) {
    const Situation& s = GetParam();
    ProgramWindowsOnFakes program(s.locale);
    // Clock, meter and rates are all in place before the window opens. Set afterwards, they would
    // miss the figures that the opening works out.
    program.clock.set(s.date, QTime(12, 0));
    program.windows.meter().isHighCostTime = s.isHighCostTime;
    program.windows.meter().isExtendedMode = s.isExtendedMode;
    program.windows.settings().daytimeExtraRate = s.daytimeExtraRate;
    program.windows.settings().hourlyRate = s.hourlyRate;

    ExplainWindow* window = openExplain(program, s.locale);

    EXPECT_EQ(shownFigures(*window), s.expected);
    // No tick runs in this test, so it is the opening that brings the meter's weekday up to the
    // clock's date.
    EXPECT_EQ(program.windows.meter().currentWeekday, meterWeekday(s.date));
}

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// The total is the sum of the charged parts: 1.5 + 6 gives "7.50", and 1.5 + 1234 gives "1.235,50"
// in German. On Saturday the 7.7 is dropped although the high cost flag is set, which leaves
// "16.00". A part that is not charged shows the fixed text "0,00" with a comma in either locale,
// while an empty total follows the locale, "0.00" in English. Single amounts get neither padding
// nor grouping, hence "6" and "1234".
INSTANTIATE_TEST_SUITE_P(Situations, ExplainWindowFigures,
                         testing::Values(Situation{"SaturdayExtendedChargesTheHourlyRateOnly",
                                                   english,
                                                   saturday,
                                                   true,
                                                   true,
                                                   7.7,
                                                   16,
                                                   {"0,00", weekend, "16", extended, "16.00"}},
                                         Situation{"TuesdayNoonExtendedChargesBoth",
                                                   english,
                                                   tuesday,
                                                   true,
                                                   true,
                                                   1.5,
                                                   6,
                                                   {"1.5", daytime, "6", extended, "7.50"}},
                                         Situation{"TuesdayNoonExtendedWithGermanSeparators",
                                                   german,
                                                   tuesday,
                                                   true,
                                                   true,
                                                   1.5,
                                                   1234,
                                                   {"1,5", daytime, "1234", extended, "1.235,50"}},
                                         Situation{"TuesdayNoonBasicChargesTheDaytimeExtraOnly",
                                                   english,
                                                   tuesday,
                                                   true,
                                                   false,
                                                   1.5,
                                                   6,
                                                   {"1.5", daytime, "0,00", basic, "1.50"}},
                                         Situation{"WeekdayBeforeAnyCountChargesNothing",
                                                   english,
                                                   tuesday,
                                                   false,
                                                   false,
                                                   7.7,
                                                   16,
                                                   {"0,00", night, "0,00", basic, "0.00"}}),
                         testing::PrintToStringParamName());

TEST(ExplainWindow, ASecondOpeningShowsTheFiguresOfThatMoment) {
    ProgramWindowsOnFakes program;
    program.clock.set(tuesday, QTime(12, 0));
    ExplainWindow* first = openExplain(program, english);
    // Nothing has been counted yet, so the meter's flags are still unset and the window gives the
    // night reason even at noon on a Tuesday.
    EXPECT_EQ(shownFigures(*first), (Figures{"0,00", night, "0,00", basic, "0.00"}));

    QTest::mouseClick(first->control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    program.windows.meter().isHighCostTime = true;
    program.windows.meter().isExtendedMode = true;
    program.windows.settings().hourlyRate = 6;
    ExplainWindow* second = openExplain(program, english);
    EXPECT_EQ(second, first) << "hidden, not destroyed";
    // Only the hourly rate was changed. The daytime extra is still the 7.7 of the settings at
    // start, so the total is 7.7 + 6 = 13.70.
    EXPECT_EQ(shownFigures(*second), (Figures{"7.7", daytime, "6", extended, "13.70"}));

    QTest::mouseClick(second->control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    program.clock.set(saturday, QTime(12, 0));
    // The returned pointer is not needed, as this opening reuses the window that second already
    // points to.
    openExplain(program, english);
    // The high cost flag is still set from before, yet the weekend reason wins and only the 6 of
    // the hourly rate remains.
    EXPECT_EQ(shownFigures(*second), (Figures{"0,00", weekend, "6", extended, "6.00"}));
    // The meter counts Saturday as day 7 and Tuesday as day 3, whereas QDate::dayOfWeek would give
    // 6 and 2.
    EXPECT_EQ(program.windows.meter().currentWeekday, 7);
}

TEST(ExplainWindow, ExitHidesItAndTheInformationWindowButNotTheOtherCompanions) {
    ProgramWindowsOnFakes program;
    // The settings window is opened as a bystander; without it the last check would have nothing
    // to show that Exit leaves other windows alone.
    program.windows.settingsWindow().show();
    ExplainWindow* window = openExplain(program, english);
    ASSERT_TRUE(program.windows.info().isVisible());

    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);

    EXPECT_FALSE(program.windows.explain().isVisible());
    // Still loaded while not visible: Exit hides the window and keeps the object, so the next
    // opening finds it again.
    EXPECT_TRUE(program.windows.explain().isLoaded());
    EXPECT_FALSE(program.windows.info().isVisible());
    EXPECT_TRUE(program.windows.settingsWindow().isVisible());
}

} // namespace
