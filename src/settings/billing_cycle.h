#pragma once

#include <QDate>

// The bill's month: from the billing day of one month to the day before the
// billing day of the next. A billing day past a month's end means that
// month's last day, so a cycle of day 31 begins on 28 or 29 February.
// Billing day 1 is the calendar month.
struct BillingCycle {
    QDate first;
    QDate last;

    bool isValid() const { return first.isValid() && last.isValid(); }
    bool contains(const QDate& day) const { return day >= first && day <= last; }
    int days() const { return int(first.daysTo(last)) + 1; }
    // Up to and including `today`, within the cycle.
    int daysElapsed(const QDate& today) const;
    // From `today` on, today included; at least one.
    int daysLeft(const QDate& today) const;

    bool operator==(const BillingCycle&) const = default;
};

constexpr int firstBillingDay = 1;
constexpr int lastBillingDay = 31;

// The cycle that holds `day`.
BillingCycle billingCycleOf(const QDate& day, int billingDay);
// The cycle that begins in the month given: the bill that month names.
BillingCycle billingCycleBeginningIn(int year, int month, int billingDay);
