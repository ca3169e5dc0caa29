#include "meter/month_to_date.h"

namespace {

// The journal period knows its month but not its year: the latest such month
// up to today.
QDate periodMonth(int month, const QDate& today) {
    const int year = month <= today.month() ? today.year() : today.year() - 1;
    return QDate(year, month, 1);
}

} // namespace

void MonthToDate::observe(const OpenPeriodFigures& open, const QDate& today) {
    const bool dayChanged = open.month != open_.month || open.day != open_.day;
    const bool countersWentBack = open.seconds < open_.seconds;
    if ((dayChanged || countersWentBack) && open_.month != 0 && open_.seconds > 0)
        closed_.append(Closed{periodMonth(open_.month, today), open_.cost, open_.seconds});
    open_ = open;
}

MonthFigures MonthToDate::figures(const QDate& today) const {
    MonthFigures figures;
    figures.today = today;
    const QDate month = monthOf(today);
    if (journals_.month == month)
        figures.closedCost = journals_.cost;
    for (const Closed& each : closed_)
        if (each.month == month)
            figures.closedCost += each.cost;
    if (openBelongsTo(today))
        figures.openPeriodCost = open_.cost;
    return figures;
}

qint64 MonthToDate::connectSeconds(const QDate& today) const {
    const QDate month = monthOf(today);
    qint64 seconds = journals_.month == month ? journals_.seconds : 0;
    for (const Closed& each : closed_)
        if (each.month == month)
            seconds += each.seconds;
    return seconds + (openBelongsTo(today) ? open_.seconds : 0);
}
