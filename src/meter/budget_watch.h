#pragma once

#include "meter/budget_alerts.h"
#include "meter/long_connection_watch.h"
#include "meter/meter_state.h"
#include "meter/month_to_date.h"
#include "settings/budget_settings.h"
#include "settings/program_settings.h"

#include <QDate>
#include <QList>
#include <optional>

// The open period as the meter state holds it, its cost in local currency.
OpenPeriodFigures openPeriodOf(const MeterState& meter, const ProgramSettings& settings);

// Watches the meter for the budget, its limits and the long-connection limit, and
// returns the alerts that are due.
class BudgetWatch {
public:
    BudgetWatch(AlertMemory& memory, const Formats& formats);

    // Where the cycles begin; the journals' total is to be read again after a change.
    void setBillingDay(int billingDay) { monthToDate_.setBillingDay(billingDay); }
    void journalsRead(const MonthTotal& total) { monthToDate_.journalsRead(total); }

    // After every tick and every save, and whenever the budget changed: the
    // month to date is brought up to date and checked against the budget.
    QList<Alert> afterChange(const MeterState& meter, const ProgramSettings& settings,
                             const BudgetSettings& budget, const QDate& today);
    // After every tick, once afterChange has seen it; countedSeconds is what
    // the tick added to the total connect time.
    std::optional<Alert> afterTick(qint64 countedSeconds, const BudgetSettings& budget,
                                   const QDate& today);

    const MonthToDate& monthToDate() const { return monthToDate_; }

private:
    MonthToDate monthToDate_;
    BudgetAlerts alerts_;
    LongConnectionWatch longConnection_;
};
