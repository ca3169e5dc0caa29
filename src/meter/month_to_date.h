#pragma once

#include "meter/budget_alerts.h"

#include <QDate>
#include <QList>

// What the journals hold for one month: the cost and connect time of its
// closed periods.
struct MonthTotal {
    QDate month; // its first day
    double cost = 0;
    qint64 seconds = 0;
};

// The journals' total of a month, read from every journal of the data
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
    void journalsRead(const MonthTotal& total) { journals_ = total; }
    // After every step that may close a period: each tick, a save.
    void observe(const OpenPeriodFigures& open, const QDate& today);

    MonthFigures figures(const QDate& today) const;
    qint64 connectSeconds(const QDate& today) const;

private:
    struct Closed {
        QDate month;
        double cost = 0;
        qint64 seconds = 0;
    };
    bool openBelongsTo(const QDate& today) const { return open_.month == today.month(); }

    MonthTotal journals_;
    QList<Closed> closed_; // by this run, a few a day
    OpenPeriodFigures open_;
};
