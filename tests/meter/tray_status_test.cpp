/*
 * Checks the last line of the tray tooltip, which changes with the budget, the money spent and the
 * days left. Each table row fills a TrayFigures, trayToolTip turns it into text with German
 * formats, and the part after the last newline is compared.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "meter/tray_status.h"
#include "platform/locale_formats.h"

#include <gtest/gtest.h>

namespace {

struct PerDayCase {
    const char* name;
    std::optional<qint64> budget;
    double spent;
    int daysLeft;
    const char* lastLine;
};

void PrintTo(const PerDayCase& row, std::ostream* out) {
    *out << row.name;
}

class PerDay : public testing::TestWithParam<PerDayCase> {};

TEST_P(PerDay, TheTooltipSaysWhatMayStillBeSpentEachDay) {
    const LocaleFormats formats(QLocale(QLocale::German, QLocale::Germany));
    TrayFigures figures;
    figures.monthToDate = GetParam().spent;
    figures.budgetHundredths = GetParam().budget;
    figures.daysLeft = GetParam().daysLeft;
    const QString tip = trayToolTip(figures, formats);
    EXPECT_EQ(tip.split(u'\n').constLast(), QString::fromUtf8(GetParam().lastLine))
        << tip.toStdString();
}

// The budget is in hundredths, the spending in whole euros: 5000 less 20 leaves 30,00, which over
// 10 days is 3,00 a day. Spending of exactly 50 already counts as spent.
INSTANTIATE_TEST_SUITE_P(
    Budgets, PerDay,
    testing::Values(
        PerDayCase{"TenDaysLeft", 5000, 20, 10, "May still spend 3,00\u00A0€ a day for 10 days"},
        PerDayCase{"TheCyclesLastDay", 5000, 20, 1, "May still spend 30,00\u00A0€ today"},
        PerDayCase{"Spent", 5000, 50, 10, "Budget spent"},
        PerDayCase{"Over", 5000, 61, 10, "Budget spent"},
        PerDayCase{"NoBudgetNoLine", std::nullopt, 20, 10,
                   "Month to date 20,00\u00A0€ in 00:00:00"}),
    testing::PrintToStringParamName());

} // namespace
