#include "meter/connection_run.h"

namespace {

// The clock's own date and time as a number, read without the time zone,
// which a local time asks at each comparison.
qint64 wallClockMs(const QDateTime& time) {
    return time.date().toJulianDay() * 86'400'000 + time.time().msecsSinceStartOfDay();
}

} // namespace

void ConnectionRun::counted(const QDateTime& tick, Mode mode, bool highCost, qint64 seconds,
                            double cost) {
    const qint64 wall = wallClockMs(tick);
    // Only where the clock seems to have jumped is the time zone asked: a
    // change to or from daylight saving time is no gap.
    if (open_ && (wall < lastWallMs_ || wall - lastWallMs_ > connectionGapSeconds * 1000) &&
        (tick < open_->end || open_->end.secsTo(tick) > connectionGapSeconds))
        end();
    if (!open_) {
        open_.emplace();
        // At its offset from UTC, so that later reads of it need no time zone.
        open_->start = tick.toOffsetFromUtc(tick.offsetFromUtc());
        open_->end = tick;
    }
    ConnectionRecord& connection = *open_;
    if (wall != lastWallMs_) {
        connection.end = tick;
        lastWallMs_ = wall;
    }
    (highCost ? connection.highSeconds : connection.lowSeconds) += seconds;
    connection.cost += cost;
    (mode == Mode::Extended ? connection.extended : connection.basic) = true;
}

void ConnectionRun::end() {
    if (!open_)
        return;
    ended_.append(*open_);
    open_.reset();
}
