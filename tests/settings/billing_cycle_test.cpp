/*
 * Pins down which billing cycle a date belongs to and how the days of a cycle are counted. A table
 * feeds billingCycleOf with dates around month ends, year ends and short Februaries, and a single
 * test checks the counts and an impossible month on cycles from billingCycleBeginningIn. The
 * PrintTo overloads give readable dates in failures and readable test names.
 */
#include "fakes/qt_printers.h"
#include "fakes/row_names.h"
#include "settings/billing_cycle.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, which looks in QDate's own (the global) namespace.
inline void PrintTo(const QDate& day, std::ostream* out) {
    *out << day.toString(Qt::ISODate).toStdString();
}

namespace {

// The cycle expected for a day; first and last both belong to it.
struct CycleCase {
    const char* name;
    QDate day;
    int billingDay;
    QDate first;
    QDate last;
};

// PrintToStringParamName builds the test names from this output, so a row's name may hold only
// letters, digits and underscores.
void PrintTo(const CycleCase& row, std::ostream* out) {
    *out << row.name;
}

class CycleOfADay : public testing::TestWithParam<CycleCase> {};

// A billing day the month doesn't have moves to the month's last day, and a cycle ends the day
// before the next one begins. With day 31, 28 February 2026 opens a cycle that runs to 30 March,
// while 27 February still closes the one begun on 31 January.
TEST_P(CycleOfADay, BeginsOnTheBillingDayOrTheMonthsLastDay) {
    const BillingCycle cycle = billingCycleOf(GetParam().day, GetParam().billingDay);
    EXPECT_EQ(cycle.first, GetParam().first);
    EXPECT_EQ(cycle.last, GetParam().last);
    EXPECT_TRUE(cycle.contains(GetParam().day));
}

INSTANTIATE_TEST_SUITE_P(
    Days, CycleOfADay,
    testing::Values(CycleCase{"DayOneIsTheCalendarMonth", QDate(2026, 2, 14), 1, QDate(2026, 2, 1),
                              QDate(2026, 2, 28)},
                    CycleCase{"CrossesAMonthEnd", QDate(2026, 10, 20), 15, QDate(2026, 10, 15),
                              QDate(2026, 11, 14)},
                    CycleCase{"BeforeTheBillingDayIsLastMonths", QDate(2026, 11, 3), 15,
                              QDate(2026, 10, 15), QDate(2026, 11, 14)},
                    CycleCase{"OnTheBillingDayANewOne", QDate(2026, 11, 15), 15,
                              QDate(2026, 11, 15), QDate(2026, 12, 14)},
                    CycleCase{"CrossesAYearEnd", QDate(2027, 1, 10), 15, QDate(2026, 12, 15),
                              QDate(2027, 1, 14)},
                    CycleCase{"DayPastFebruarysEndIsItsLast", QDate(2026, 2, 28), 31,
                              QDate(2026, 2, 28), QDate(2026, 3, 30)},
                    CycleCase{"EndsTheDayBeforeFebruarysLast", QDate(2026, 2, 27), 31,
                              QDate(2026, 1, 31), QDate(2026, 2, 27)},
                    CycleCase{"LeapFebruary", QDate(2028, 2, 29), 30, QDate(2028, 2, 29),
                              QDate(2028, 3, 29)},
                    CycleCase{"DayBeforeLeapFebruarysLast", QDate(2028, 2, 28), 30,
                              QDate(2028, 1, 30), QDate(2028, 2, 28)},
                    CycleCase{"ThirtyDayMonthAndDay31", QDate(2026, 4, 30), 31, QDate(2026, 4, 30),
                              QDate(2026, 5, 30)}),
    testing::PrintToStringParamName());

TEST(BillingCycle, CountsTheDaysElapsedAndLeftWithTodayInBoth) {
    const BillingCycle cycle = billingCycleBeginningIn(2026, 12, 15); // 15.12. to 14.1.
    // 17 days in December and 14 in January.
    EXPECT_EQ(cycle.days(), 31);
    // Today counts as elapsed and as left, so the two add up to days() + 1: here 1 + 31 = 32.
    EXPECT_EQ(cycle.daysElapsed(QDate(2026, 12, 15)), 1);
    EXPECT_EQ(cycle.daysLeft(QDate(2026, 12, 15)), 31);
    EXPECT_EQ(cycle.daysElapsed(QDate(2027, 1, 14)), 31);
    EXPECT_EQ(cycle.daysLeft(QDate(2027, 1, 14)), 1);
    EXPECT_EQ(billingCycleBeginningIn(2026, 2, 1).days(), 28);
    // Month 13 gives an invalid cycle and does not roll over into January.
    EXPECT_FALSE(billingCycleBeginningIn(2026, 13, 1).isValid());
}

} // namespace
