#pragma once

#include "settings/program_settings.h"

#include <QDate>
#include <QTime>

// The weekday as the meter keeps it: Sunday = 1 ... Saturday = 7.
int meterWeekday(const QDate& date);

// Monday (2) to Friday (6) in the meter's numbering.
bool isMondayToFriday(int weekday);

// Monday to Friday, strictly after 08:00:00 and strictly before 19:00:00.
bool isHighCostBand(const QTime& time, int weekday);

// The hourly rate of extended time in high-cost time, summed as a fixed-point
// amount with four decimals, so that 7.70 + 16.00 is exactly 23.70.
double highExtendedRate(const ProgramSettings& settings);
