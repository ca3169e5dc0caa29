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
    // A count of seconds as a length of time: the long time format with a plain
    // count of hours and no AM/PM marker, so that 25 seconds never read as a
    // time just after midnight. A 24-hour format keeps its own hour width; a
    // 12-hour one shows at least two digits ("00:00:25").
    virtual QString duration(qint64 seconds) const = 0;
    virtual QString shortDate(const QDate& date) const = 0;
    virtual QString currency(double amount) const = 0;
    // "standard": grouped thousands, two decimals.
    virtual QString standardNumber(double value) const = 0;
    // "general number": plain decimal text, no grouping, as many decimals as it needs.
    virtual QString generalNumber(double value) const = 0;
};
