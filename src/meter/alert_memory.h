#pragma once

#include "platform/state_file.h"

#include <QDate>

// Which budget alerts were given in a month, kept in a state file of the
// program's own rather than in info.ini, so that a restart in the same month
// does not warn again. The alerts belong to the month and to the budget they
// were given for: a changed budget is a new threshold and may warn again.
class AlertMemory {
public:
    struct Given {
        bool reached80 = false;
        bool reached100 = false;
        bool forecastAbove = false;

        bool operator==(const Given&) const = default;
    };

    explicit AlertMemory(StateFile& file);

    // Nothing given where the file holds another month or budget, or nothing
    // readable.
    Given given(const QDate& month, qint64 budgetHundredths);
    // False when the file could not be written; the alerts are then given
    // again after a restart.
    bool remember(const QDate& month, qint64 budgetHundredths, const Given& given);

private:
    StateFile& file_;
};

// The name of the alerts' state file in the program's state folder.
inline const QString alertMemoryName = QStringLiteral("budget-alerts");
