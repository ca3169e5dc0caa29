#pragma once

#include "platform/state_file.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Which alerts were given in a period, kept in a state file of the program's
// own rather than in info.ini, so that a restart in the same period does not
// warn again. The alerts belong to the period and to the limit they were
// given for: a changed limit is a new threshold and may warn again. Each kind
// of limit (the budget, the daily budget, the connect time) has a line of its
// own; the file is read once and then kept in memory, as only this program
// writes it.
class AlertMemory {
public:
    struct Given {
        QList<int> percents; // ascending
        bool forecastAbove = false;

        bool reached(int percent) const { return percents.contains(percent); }
        bool operator==(const Given&) const = default;
    };

    // The kinds of limit; the budget's line has no word of its own, as it
    // always had.
    static inline const QString budget = QString();
    static inline const QString dayBudget = QStringLiteral("day");
    static inline const QString connectTime = QStringLiteral("time");

    explicit AlertMemory(StateFile& file);

    // Nothing given where the file holds another period or limit of that
    // kind, or nothing readable. `period` is "2026-12", "2026-12-15" or a day.
    Given given(const QString& kind, const QString& period, qint64 limit);
    // False when the file could not be written; the alerts are then given
    // again after a restart, but not again in this run.
    bool remember(const QString& kind, const QString& period, qint64 limit, const Given& given);

private:
    struct Entry {
        QString period;
        qint64 limit = 0;
        Given given;
    };
    void readOnce();
    QByteArray text() const;

    StateFile& file_;
    std::optional<QMap<QString, Entry>> entries_; // by kind
};

// The name of the alerts' state file in the program's state folder.
inline const QString alertMemoryName = QStringLiteral("budget-alerts");
