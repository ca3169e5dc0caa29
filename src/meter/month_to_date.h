#pragma once

#include "meter/budget_alerts.h"
#include "settings/billing_cycle.h"

#include <QDate>
#include <QList>
#include <QMap>

// What the journals hold of the days that the billing cycle of today may
// span (a cycle is at most 31 days long): the cost and connect time of the
// closed periods of each day, so that a changed billing day needs no second
// reading of the journals.
struct MonthTotal {
    struct Day {
        double cost = 0;
        qint64 seconds = 0;
    };
    QMap<QDate, Day> days;

    void add(const QDate& day, double cost, qint64 seconds);
    // The first day kept for `today`.
    static QDate firstDayFor(const QDate& today) { return today.addDays(-lastBillingDay); }
};

// The journals' days up to today, read from every journal of the data
// directory. Reading may take a while, so it is done once, off the user
// interface thread, and then kept up to date by MonthToDate.
class MonthToDateSource {
public:
    virtual ~MonthToDateSource() = default;
    virtual MonthTotal read(const QDate& today) = 0;
};

// The period the meter has not closed yet, as the meter state shows it.
struct OpenPeriodFigures {
    int month = 0; // the journal period's month and day
    int day = 0;
    double cost = 0; // local currency
    qint64 seconds = 0;
};

// The month to date: the journals' total, read once, plus what the run has
// closed since, plus the open period. It learns of closed periods by
// watching the open one: a period ends where its day changes or where its
// counters go back (a save).
class MonthToDate {
public:
    // The day the cycles begin (1 to 31).
    void setBillingDay(int billingDay) { billingDay_ = billingDay; }
    int billingDay() const { return billingDay_; }
    void journalsRead(const MonthTotal& total) {
        journals_ = total;
        cycleSums_ = {};
    }
    // After every step that may close a period: each tick, a save.
    void observe(const OpenPeriodFigures& open, const QDate& today);

    MonthFigures figures(const QDate& today) const;
    qint64 connectSeconds(const QDate& today) const;

private:
    struct Closed {
        QDate day;
        double cost = 0;
        qint64 seconds = 0;
    };

    // The journals' part of a cycle, summed once for each cycle and day
    // rather than at every tick.
    struct JournalsOfCycle {
        BillingCycle cycle;
        QDate today;
        double cost = 0;
        qint64 seconds = 0;
        double dayCost = 0;
    };
    const JournalsOfCycle& journalsOf(const BillingCycle& cycle, const QDate& today) const;

    int billingDay_ = 1;
    MonthTotal journals_;
    mutable JournalsOfCycle cycleSums_;
    QList<Closed> closed_; // by this run, a few a day
    OpenPeriodFigures open_;
};
