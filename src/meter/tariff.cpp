#include "meter/tariff.h"

#include <cmath>

int meterWeekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1; // Qt counts Monday = 1 ... Sunday = 7
}

bool isHighCostBand(const QTime& time, int weekday) {
    static const QTime bandStart(8, 0, 0);
    static const QTime bandEnd(19, 0, 0);
    const QTime wholeSeconds(time.hour(), time.minute(), time.second());
    return weekday > 1 && weekday < 7 && wholeSeconds > bandStart && wholeSeconds < bandEnd;
}

double highExtendedRate(const ProgramSettings& settings) {
    const double hundredths =
        std::round(settings.daytimeExtraRate * 100) + std::round(settings.hourlyRate * 100);
    return hundredths / 100;
}
