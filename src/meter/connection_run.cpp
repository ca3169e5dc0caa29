#include "meter/connection_run.h"

void ConnectionRun::counted(const QDateTime& tick, Mode mode, bool highCost, qint64 seconds,
                            double cost) {
    // In whole milliseconds: a local time compared as such asks the time zone each time.
    const qint64 at = tick.toMSecsSinceEpoch();
    if (open_ && (at < lastTickMs_ || at - lastTickMs_ > connectionGapSeconds * 1000))
        end();
    if (!open_) {
        open_.emplace();
        open_->start = tick;
    }
    ConnectionRecord& connection = *open_;
    if (at != lastTickMs_ || connection.end.isNull()) {
        connection.end = tick;
        lastTickMs_ = at;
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
