#pragma once

#include "settings/settings_file.h"

#include <QDate>
#include <QString>

// Which budget alerts were given in a month, kept in Tarvio's state folder
// rather than in info.ini, so that a restart in the same month does not
// warn again. The alerts belong to the month and to the budget they were
// given for: a changed budget is a new threshold and may warn again.
class AlertMemory {
public:
    struct Given {
        bool reached80 = false;
        bool reached100 = false;
        bool forecastAbove = false;

        bool operator==(const Given&) const = default;
    };

    explicit AlertMemory(QString path);

    // $XDG_STATE_HOME/tarvio/alerts.ini, or ~/.local/state/tarvio/alerts.ini.
    static QString defaultPath();

    // Nothing given where the file holds another month or budget, or nothing
    // readable.
    Given given(const QDate& month, qint64 budgetHundredths) const;
    // False when the file could not be written; the alerts are then given
    // again after a restart.
    bool remember(const QDate& month, qint64 budgetHundredths, const Given& given) const;

private:
    SettingsFile file_;
};
