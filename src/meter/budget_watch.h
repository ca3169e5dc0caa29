#pragma once

#include "meter/budget_alerts.h"
#include "meter/long_connection_watch.h"
#include "meter/meter_state.h"
#include "meter/month_to_date.h"
#include "settings/budget_settings.h"
#include "settings/program_settings.h"

#include <QDate>
#include <QList>

// The open period as the meter state holds it, its cost in local currency.
OpenPeriodFigures openPeriodOf(const MeterState& meter, const ProgramSettings& settings);

// Watches the meter for the budget and the long-connection limit: after
// every tick and every save it brings the month to date up to date and
// returns the alerts that are due.
class BudgetWatch {
public:
    BudgetWatch(const AlertMemory& memory, const Formats& formats);

    void journalsRead(const MonthTotal& total) { monthToDate_.journalsRead(total); }

    // countedSeconds: how much the tick added to the total connect time.
    QList<Alert> afterTick(const MeterState& meter, const ProgramSettings& settings,
                           const BudgetSettings& budget, const QDate& today, qint64 countedSeconds);
    // After a save, or whenever the figures changed without a tick.
    QList<Alert> afterChange(const MeterState& meter, const ProgramSettings& settings,
                             const BudgetSettings& budget, const QDate& today);

    const MonthToDate& monthToDate() const { return monthToDate_; }

private:
    MonthToDate monthToDate_;
    BudgetAlerts alerts_;
    LongConnectionWatch longConnection_;
};
