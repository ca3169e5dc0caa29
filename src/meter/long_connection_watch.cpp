/*
 * Adds up the seconds of consecutive counting ticks and returns one alert when the sum passes the
 * limit; a tick without counted time clears the sum and rearms the warning.
 */
#include "meter/long_connection_watch.h"

LongConnectionWatch::LongConnectionWatch(const Formats& formats) : formats_(formats) {}

std::optional<Alert> LongConnectionWatch::tick(qint64 countedSeconds,
                                               std::optional<int> limitMinutes,
                                               double monthToDate) {
    if (countedSeconds <= 0) {
        seconds_ = 0;
        warned_ = false;
        return std::nullopt;
    }
    seconds_ += countedSeconds;
    // Reaching the limit is not enough: with 1 minute and ticks of 5 seconds, 60 does not warn and
    // 65 does.
    if (warned_ || !limitMinutes || *limitMinutes <= 0 || seconds_ <= qint64(*limitMinutes) * 60)
        return std::nullopt;
    warned_ = true;
    const QString limit = *limitMinutes == 1 ? QStringLiteral("1 minute")
                                             : QStringLiteral("%1 minutes").arg(*limitMinutes);
    return Alert{longConnectionTitle,
                 QStringLiteral("Connected for %1, longer than %2; month to date %3")
                     .arg(formats_.duration(seconds_), limit, formats_.currency(monthToDate))};
}
