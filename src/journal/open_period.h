#pragma once

#include "journal/journal_period.h"
#include "journal/period_counters.h"

// The cost period that saving and leaving close: what has been counted since
// the last line, the day it belongs to, and the texts its line would carry.
struct OpenPeriod {
    PeriodCounters& counters;
    JournalPeriod& journal;
    JournalRecordTexts texts;
};
