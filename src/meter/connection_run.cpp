#include "meter/connection_run.h"

void ConnectionRun::counted(const QDateTime& tick, Mode mode, bool highCost, qint64 seconds,
                            double cost) {
    if (open_ && (tick < open_->end || open_->end.secsTo(tick) > connectionGapSeconds))
        end();
    if (!open_) {
        open_.emplace();
        open_->start = tick;
    }
    ConnectionRecord& connection = *open_;
    connection.end = tick;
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
