#pragma once

#include "meter/budget_alerts.h"
#include "platform/formats.h"

#include <optional>

// Follows one connection, a run of consecutive ticks that counted time (a
// tick that counts nothing ends it), and warns once per connection when it
// has been metered for longer than the limit.
class LongConnectionWatch {
public:
    explicit LongConnectionWatch(const Formats& formats);

    // After each tick of the meter, with the seconds that tick counted and
    // the month to date including it.
    std::optional<Alert> tick(qint64 countedSeconds, std::optional<int> limitMinutes,
                              double monthToDate);

    qint64 connectionSeconds() const { return seconds_; }

private:
    const Formats& formats_;
    qint64 seconds_ = 0;
    bool warned_ = false;
};

inline const QString longConnectionTitle = QStringLiteral("Long connection");
