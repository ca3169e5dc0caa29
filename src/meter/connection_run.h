#pragma once

#include "journal/connection_record.h"

#include <QDateTime>
#include <QList>
#include <optional>

// The connection the meter is counting, and those that have ended and are
// not yet in the connection log. A connection is a run of consecutive ticks
// that counted time: a tick that counts nothing ends it, and so does a pause
// of metering or the end of the program. A counted tick that comes long after
// the previous one (the computer slept, the meter was stopped) begins a new one.
class ConnectionRun {
public:
    enum class Mode { Basic, Extended };

    // One part of a counted tick: the seconds of one mode and band, and what
    // they cost in local currency.
    void counted(const QDateTime& tick, Mode mode, bool highCost, qint64 seconds, double cost);
    // The connection, if one is open, ends at its last counted tick.
    void end();

    const std::optional<ConnectionRecord>& open() const { return open_; }
    // Oldest first.
    const QList<ConnectionRecord>& ended() const { return ended_; }
    // The ended ones are in the log now.
    void logged() { ended_.clear(); }
    // Ended connections of an earlier run that could not be logged then.
    void takeOver(const QList<ConnectionRecord>& unlogged) { ended_ = unlogged + ended_; }

private:
    std::optional<ConnectionRecord> open_;
    qint64 lastWallMs_ = 0; // open_->end on the clock, without its time zone
    QList<ConnectionRecord> ended_;
};

// Longer than this between two counted ticks, and they are two connections.
inline constexpr qint64 connectionGapSeconds = 60;
