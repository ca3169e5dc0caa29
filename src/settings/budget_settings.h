#pragma once

#include "settings/settings_file.h"

#include <QString>
#include <optional>

// The monthly budget and the long-connection limit, two keys of their own in
// section "Tarvio" beside the program's other settings: `Budget` in whole
// hundredths of the local currency ("5000" is 50.00), `LongCall` in whole
// minutes. A key that is absent, empty, not a number or not above zero means
// that check is off.
struct BudgetSettings {
    std::optional<qint64> budgetHundredths;
    std::optional<int> longCallMinutes;

    bool operator==(const BudgetSettings&) const = default;
};

inline const QString budgetKey = QStringLiteral("Budget");
inline const QString longCallKey = QStringLiteral("LongCall");

BudgetSettings readBudgetSettings(const SettingsFile& file);

// Writes both keys, an empty value for a check that is off; every other key
// stays as it was. False when info.ini could not be written.
bool writeBudgetSettings(const BudgetSettings& budget, const SettingsFile& file);
