/*
 * Reads the cost journals of the data directory and sums cost and connect time per day, from the
 * earliest day today's billing cycle could include up to today.
 */
#include "meter/journal_month_to_date.h"

#include "journal/cost_totals.h"
#include "journal/journal_history.h"

JournalMonthToDate::JournalMonthToDate(QString dataDirectorySetting, DosPaths paths, QLocale locale)
    : dataDirectory_(std::move(dataDirectorySetting)), paths_(std::move(paths)),
      locale_(std::move(locale)) {}

MonthTotal JournalMonthToDate::read(const QDate& today) {
    const JournalHistory history =
        readJournalHistory(journalLocationOf(dataDirectory_, paths_), locale_, today);
    // The cycle of today may begin in the month before: its archive is read too.
    const QDate first = MonthTotal::firstDayFor(today);
    MonthTotal recent;
    // Records of the same day add up under that day; costs come in hundredths, so 1234 is added as
    // 12.34.
    for (const JournalRecord& record : history.records) {
        if (record.date >= first && record.date <= today)
            recent.add(record.date, double(record.costHundredths) / 100, record.connectSeconds());
    }
    return recent;
}
