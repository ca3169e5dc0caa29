#include "meter/journal_month_to_date.h"

#include "journal/cost_totals.h"
#include "journal/journal_history.h"

JournalMonthToDate::JournalMonthToDate(QString dataDirectorySetting, DosPaths paths, QLocale locale)
    : dataDirectory_(std::move(dataDirectorySetting)), paths_(std::move(paths)),
      locale_(std::move(locale)) {}

MonthTotal JournalMonthToDate::read(const QDate& today) {
    const JournalHistory history =
        readJournalHistory(journalLocationOf(dataDirectory_, paths_), locale_, today);
    CostTotals month;
    for (const JournalRecord& record : recordsOfMonth(history.records, today.year(), today.month()))
        month.add(record);
    return MonthTotal{monthOf(today), double(month.costHundredths) / 100, month.connectSeconds()};
}
