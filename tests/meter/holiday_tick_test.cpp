/*
 * Checks that the holiday calendar in the meter's state turns a working day into low-cost time,
 * with ticks every five seconds through a midnight and with single ticks around Easter Monday. A
 * list is parsed by readHolidayList and put in the state before the first tick, and each tick then
 * looks up its own date. The weekday and the open connection are not changed by a holiday.
 */
#include "fakes/qt_printers.h"
#include "meter/tick_fixture.h"

#include <gtest/gtest.h>

// A holiday in the tick: priced as a weekend from its first second, while the
// meter runs on through the midnight that begins it.

namespace {

struct MidnightCase {
    const char* name;
    QString holidays;
    // Without a holiday, 08:00:00 itself is still low, so the high ticks run from 08:00:05 to
    // 12:00:00: 2880 ticks of five seconds, or 4 * 3600.
    qint64 highSecondsOnThursday; // 24 December 2026, from 00:00 to 12:00
};

// googletest finds this overload through the row's namespace and prints the name when a test
// fails, instead of the raw bytes of the struct.
void PrintTo(const MidnightCase& row, std::ostream* out) {
    *out << row.name;
}

class HolidayAtMidnight : public testing::TestWithParam<MidnightCase> {};

TEST_P(HolidayAtMidnight, PricesTheDayFromItsFirstTickOn) {
    TickFixture meter;
    meter.state->holidays = readHolidayList(GetParam().holidays).calendar;
    meter.desktop.add(1, QStringLiteral("WinCIM +"));
    meter.setClock(2026, 12, 23, 18, 59, 50); // Wednesday, in high-cost time
    meter.journal().startJournalPeriod(QDate(2026, 12, 23));
    const QDateTime noon(QDate(2026, 12, 24), QTime(12, 0));
    // The clock moves before the tick, so the first tick is at 18:59:55, the one high-cost tick on
    // Wednesday, and the last falls exactly on noon.
    while (meter.clock.now() < noon) {
        meter.clock.advanceSeconds(5);
        meter.tick();
    }

    // Midnight closed Wednesday's period as on any other day.
    const QList<QByteArray> lines = meter.files.files.value(meter.settings.journalPath).split('\n');
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("23.12.26\t23:59:59\t00:00:05\t")) << lines.first().data();
    const PeriodCounters& thursday = meter.state->counters;
    EXPECT_EQ(thursday.highSeconds(), GetParam().highSecondsOnThursday);
    // Midnight and noon both have a tick, which makes 8641 ticks of five seconds and so five
    // seconds more than twelve hours.
    EXPECT_EQ(thursday.highSeconds() + thursday.lowSeconds(), 12 * 3600 + 5)
        << "00:00:00 to 12:00:00";
    EXPECT_EQ(meter.state->currentWeekday, 5) << "Thursday";
    EXPECT_EQ(meter.state->connection.open()->start,
              QDateTime(QDate(2026, 12, 23), QTime(18, 59, 55)))
        << "one connection across the midnight";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HolidayAtMidnight,
    testing::Values(MidnightCase{"NoHolidays", "", 4 * 3600}, MidnightCase{"EveryYear", "12-24", 0},
                    MidnightCase{"OnceThisYear", "2026-12-24", 0},
                    MidnightCase{"OnceInAnotherYear", "2025-12-24", 4 * 3600},
                    MidnightCase{"EasterRelativeElsewhere", "easter-2,easter+1", 4 * 3600}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HolidayTick, AnEasterHolidayIsLowCostAndTheWorkingDayAfterItHigh) {
    TickFixture meter;
    meter.state->holidays = readHolidayList(QStringLiteral("easter+1")).calendar;
    meter.desktop.add(1, QStringLiteral("WinCIM"));
    for (const int year : {2025, 2026, 2027}) {
        const QDate easterMonday = easterSunday(year).addDays(1);
        for (const auto& [day, high] :
             {std::pair{easterMonday, false}, std::pair{easterMonday.addDays(1), true}}) {
            // Ten in the morning is high-cost time on any ordinary Monday or Tuesday, so only the
            // holiday can make the first day low. Three years put Easter on different dates, which
            // a fixed month and day could not match.
            meter.clock.set(day, QTime(10, 0));
            meter.tick();
            EXPECT_EQ(meter.state->isHighCostTime, high) << qPrintable(day.toString(Qt::ISODate));
            EXPECT_EQ(meter.state->currentRateText,
                      high ? meter.formats.currency(7.70 * 1.68) : QStringLiteral("0,00"));
        }
    }
}

} // namespace
