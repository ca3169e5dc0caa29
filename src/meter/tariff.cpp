#include "meter/tariff.h"

#include <cmath>

int meterWeekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1; // Qt counts Monday = 1 ... Sunday = 7
}

bool isMondayToFriday(int weekday) {
    return weekday > 1 && weekday < 7;
}

bool isHighCostBand(const QTime& time, int weekday) {
    static const QTime bandStart(8, 0, 0);
    static const QTime bandEnd(19, 0, 0);
    const QTime wholeSeconds(time.hour(), time.minute(), time.second());
    return isMondayToFriday(weekday) && wholeSeconds > bandStart && wholeSeconds < bandEnd;
}

double highExtendedRate(const ProgramSettings& settings) {
    // A rate read from a hand-edited info.ini may carry fractions of a
    // hundredth (777.5 is 7.775), so the sum keeps four decimals.
    const double tenThousandths =
        std::round(settings.daytimeExtraRate * 10000) + std::round(settings.hourlyRate * 10000);
    return tenThousandths / 10000;
}
