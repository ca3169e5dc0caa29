#pragma once

#include "settings/settings_file.h"

#include <QList>
#include <QString>
#include <optional>

// The budget and its limits, keys of their own in section "Tarvio" beside the
// program's other settings: `Budget` and `DayBudget` in whole hundredths of
// the local currency ("5000" is 50.00), `LongCall` and `MonthMinutes` in whole
// minutes. A key that is absent, empty, not a number or not above zero means
// that check is off. `BillingDay` (1 to 31, default 1) is the day the bill's
// month begins; `BudgetAlerts` the percentages of a limit that warn, "80,100"
// where absent, empty or without a usable number.
struct BudgetSettings {
    std::optional<qint64> budgetHundredths;
    std::optional<int> longCallMinutes;
    int billingDay = 1;
    QList<int> alertPercents = defaultAlertPercents();
    std::optional<qint64> dayBudgetHundredths;
    std::optional<int> monthMinutes;

    static QList<int> defaultAlertPercents() { return {80, 100}; }
    bool operator==(const BudgetSettings&) const = default;
};

inline const QString budgetKey = QStringLiteral("Budget");
inline const QString longCallKey = QStringLiteral("LongCall");
inline const QString billingDayKey = QStringLiteral("BillingDay");
inline const QString budgetAlertsKey = QStringLiteral("BudgetAlerts");
inline const QString dayBudgetKey = QStringLiteral("DayBudget");
inline const QString monthMinutesKey = QStringLiteral("MonthMinutes");

// Percentages as "50,80,100": ascending, each once, 1 to 1000; nothing where
// the text holds anything else.
std::optional<QList<int>> alertPercentsOf(const QString& text);
QString alertPercentsText(const QList<int>& percents);
// A billing day 1 to 31; nothing where the text is anything else.
std::optional<int> billingDayOf(const QString& text);

BudgetSettings readBudgetSettings(const SettingsFile& file);

// Writes `Budget` and `LongCall`, an empty value for a check that is off; the
// other keys only where they differ from what the file holds, so that a file
// that never had them does not gain them. Every other key stays as it was.
// False when info.ini could not be written.
bool writeBudgetSettings(const BudgetSettings& budget, const SettingsFile& file);
