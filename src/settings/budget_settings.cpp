#include "settings/budget_settings.h"

namespace {

// A whole positive number of at most nine digits, so that sums of it never
// come near the limits of the numbers they are added to.
std::optional<qint64> positiveWholeNumber(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value <= 0 || value > 999'999'999 || trimmed.startsWith(u'+'))
        return std::nullopt;
    return value;
}

QString storedForm(std::optional<qint64> value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

BudgetSettings readBudgetSettings(const SettingsFile& file) {
    BudgetSettings budget;
    budget.budgetHundredths =
        positiveWholeNumber(readSetting(settingsSection, budgetKey, QString(), file));
    if (const auto minutes =
            positiveWholeNumber(readSetting(settingsSection, longCallKey, QString(), file)))
        budget.longCallMinutes = int(*minutes);
    return budget;
}

bool writeBudgetSettings(const BudgetSettings& budget, const SettingsFile& file) {
    const bool budgetWritten =
        writeSetting(settingsSection, budgetKey, storedForm(budget.budgetHundredths), file);
    const std::optional<qint64> minutes = budget.longCallMinutes;
    return budgetWritten && writeSetting(settingsSection, longCallKey, storedForm(minutes), file);
}
