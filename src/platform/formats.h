#pragma once

#include <QDate>
#include <QString>

// The system's named formats, as the meter, the journal and the windows show them.
class Formats {
public:
    virtual ~Formats() = default;
    // A count of seconds as a clock time in the long time format, without a
    // time zone. Hours go on past 23 rather than wrap (27:15:05).
    virtual QString longTime(qint64 seconds) const = 0;
    virtual QString shortDate(const QDate& date) const = 0;
    virtual QString currency(double amount) const = 0;
    // "standard": grouped thousands, two decimals.
    virtual QString standardNumber(double value) const = 0;
    // "general number": plain decimal text, no grouping, as many decimals as it needs.
    virtual QString generalNumber(double value) const = 0;
};
