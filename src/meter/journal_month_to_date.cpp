#include "meter/journal_month_to_date.h"

#include "journal/cost_totals.h"
#include "journal/journal_history.h"

JournalMonthToDate::JournalMonthToDate(QString dataDirectorySetting, const DosPaths& paths,
                                       QLocale locale)
    : dataDirectory_(std::move(dataDirectorySetting)), paths_(paths), locale_(std::move(locale)) {}

MonthTotal JournalMonthToDate::read(const QDate& today, int billingDay) {
    const JournalHistory history =
        readJournalHistory(journalLocationOf(dataDirectory_, paths_), locale_, today);
    // A cycle that crosses a month's end reads across the two months' archives.
    const BillingCycle cycle = billingCycleOf(today, billingDay);
    CostTotals inCycle;
    qint64 todayHundredths = 0;
    for (const JournalRecord& record : history.records) {
        if (cycle.contains(record.date))
            inCycle.add(record);
        if (record.date == today)
            todayHundredths += record.costHundredths;
    }
    return MonthTotal{cycle.first, double(inCycle.costHundredths) / 100, inCycle.connectSeconds(),
                      today, double(todayHundredths) / 100};
}
