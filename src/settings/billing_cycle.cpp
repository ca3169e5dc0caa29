/*
 * Works out a billing cycle as two dates, the last being the day before the next cycle's first, so
 * that consecutive cycles leave no gap and never overlap.
 */
#include "settings/billing_cycle.h"

#include <algorithm>

namespace {

QDate beginningIn(int year, int month, int billingDay) {
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int day = std::clamp(billingDay, firstBillingDay, lastBillingDay);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

} // namespace

// Today counts both here and in daysLeft: in the cycle from 15 March to 14 April, 20 March has 6
// days elapsed and 26 left, one more than the 31 in all.
int BillingCycle::daysElapsed(const QDate& today) const {
    return int(std::clamp<qint64>(first.daysTo(today) + 1, 1, days()));
}

int BillingCycle::daysLeft(const QDate& today) const {
    return int(std::clamp<qint64>(today.daysTo(last) + 1, 1, days()));
}

BillingCycle billingCycleBeginningIn(int year, int month, int billingDay) {
    const QDate first = beginningIn(year, month, billingDay);
    if (!first.isValid())
        return {};
    const QDate nextMonth = QDate(year, month, 1).addMonths(1);
    const QDate next = beginningIn(nextMonth.year(), nextMonth.month(), billingDay);
    return BillingCycle{first, next.addDays(-1)};
}

BillingCycle billingCycleOf(const QDate& day, int billingDay) {
    if (!day.isValid())
        return {};
    const BillingCycle sameMonth = billingCycleBeginningIn(day.year(), day.month(), billingDay);
    if (day >= sameMonth.first)
        return sameMonth;
    // Stepping back from the 1st avoids month ends: 10 March with billing day 15 gives 15 February
    // to 14 March.
    const QDate before = QDate(day.year(), day.month(), 1).addMonths(-1);
    return billingCycleBeginningIn(before.year(), before.month(), billingDay);
}
