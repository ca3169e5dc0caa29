/*
 * Computes cost and connect time of today's billing cycle from three sources: the journals, the
 * periods closed during this run, and the period still open. observe compares each new snapshot of
 * the open period with the previous one to notice a close, and figures adds the three sources up.
 * The journals' share is cached, because it changes only with the cycle, the day or a new reading.
 */
#include "meter/month_to_date.h"

namespace {

// The journal period knows its month and day but not its year: the latest
// such day up to today.
QDate periodDay(int month, int day, const QDate& today) {
    // On 2 January 2024 a period of 31 December belongs to 2023, since month 12 is greater than 1.
    const bool thisYear = month < today.month() || (month == today.month() && day <= today.day());
    const int year = thisYear ? today.year() : today.year() - 1;
    const QDate found(year, month, day);
    // 29 February of a year without one: the month is what matters.
    return found.isValid() ? found : QDate(year, month, 1).addMonths(1).addDays(-1);
}

} // namespace

void MonthTotal::add(const QDate& day, double cost, qint64 seconds) {
    Day& total = days[day];
    total.cost += cost;
    total.seconds += seconds;
}

void MonthToDate::observe(const OpenPeriodFigures& open, const QDate& today) {
    const bool dayChanged = open.month != open_.month || open.day != open_.day;
    const bool countersWentBack = open.seconds < open_.seconds;
    // The previous snapshot holds the last figures seen of the closed period, so it is stored
    // before open_ is overwritten: after 120 seconds, a snapshot with 5 closes a period of 120.
    // Month 0 means no period seen yet, and one without seconds is not kept.
    if ((dayChanged || countersWentBack) && open_.month != 0 && open_.seconds > 0)
        closed_.append(Closed{periodDay(open_.month, open_.day, today), open_.cost, open_.seconds});
    open_ = open;
}

MonthFigures MonthToDate::figures(const QDate& today) const {
    MonthFigures figures;
    figures.today = today;
    figures.cycle = billingCycleOf(today, billingDay_);
    const JournalsOfCycle& journals = journalsOf(figures.cycle, today);
    figures.closedCost = journals.cost;
    figures.connectSeconds = journals.seconds;
    figures.dayCost = journals.dayCost;
    for (const Closed& each : closed_) {
        if (figures.cycle.contains(each.day)) {
            figures.closedCost += each.cost;
            figures.connectSeconds += each.seconds;
        }
        if (each.day == today)
            figures.dayCost += each.cost;
    }
    if (open_.month != 0) {
        const QDate openDay = periodDay(open_.month, open_.day, today);
        if (figures.cycle.contains(openDay)) {
            figures.openPeriodCost = open_.cost;
            figures.connectSeconds += open_.seconds;
        }
        if (openDay == today)
            figures.dayCost += open_.cost;
    }
    return figures;
}

const MonthToDate::JournalsOfCycle& MonthToDate::journalsOf(const BillingCycle& cycle,
                                                            const QDate& today) const {
    // A changed billing day shows up here as a different cycle. New journals would not, which is
    // why journalsRead empties the cache.
    if (cycleSums_.cycle == cycle && cycleSums_.today == today)
        return cycleSums_;
    cycleSums_ = JournalsOfCycle{cycle, today};
    for (auto day = journals_.days.lowerBound(cycle.first);
         day != journals_.days.cend() && day.key() <= cycle.last; ++day) {
        cycleSums_.cost += day->cost;
        cycleSums_.seconds += day->seconds;
        if (day.key() == today)
            cycleSums_.dayCost += day->cost;
    }
    return cycleSums_;
}

qint64 MonthToDate::connectSeconds(const QDate& today) const {
    return figures(today).connectSeconds;
}
