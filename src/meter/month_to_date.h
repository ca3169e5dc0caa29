#pragma once

#include "meter/budget_alerts.h"
#include "settings/billing_cycle.h"

#include <QDate>
#include <QList>

// What the journals hold for one billing cycle: the cost and connect time of
// its closed periods, and the cost of the day they were read for.
struct MonthTotal {
    QDate month; // the cycle's first day
    double cost = 0;
    qint64 seconds = 0;
    QDate day;
    double dayCost = 0;
};

// The journals' total of a billing cycle, read from every journal of the data
// directory. Reading may take a while, so it is done once, off the user
// interface thread, and then kept up to date by MonthToDate.
class MonthToDateSource {
public:
    virtual ~MonthToDateSource() = default;
    virtual MonthTotal read(const QDate& today, int billingDay) = 0;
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
    // The day the cycles begin (1 to 31); the journals' total must be read
    // again for another.
    void setBillingDay(int billingDay) { billingDay_ = billingDay; }
    int billingDay() const { return billingDay_; }
    void journalsRead(const MonthTotal& total) { journals_ = total; }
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

    int billingDay_ = 1;
    MonthTotal journals_;
    QList<Closed> closed_; // by this run, a few a day
    OpenPeriodFigures open_;
};
