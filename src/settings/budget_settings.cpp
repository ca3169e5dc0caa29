/*
 * Reads the budget's checks from the settings file into a BudgetSettings and writes them back.
 * Reading passes every number through positiveWholeNumber, so text that is no usable number
 * becomes an absent check or a default and never an error. Writing turns each field back into
 * text, with an empty value standing for "off" or "default". writeBudgetSettings first reads the
 * file again and compares in that text form to decide which of the newer keys to touch.
 */
#include "settings/budget_settings.h"

#include "settings/billing_cycle.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int largestPercent = 1000;

// A whole positive number of at most nine digits, so that sums of it never
// come near the limits of the numbers they are added to.
std::optional<qint64> positiveWholeNumber(const QString& text) {
    // toLongLong accepts a leading plus, so that sign is refused separately: " 50 " gives 50,
    // while "+50", "0", "-5" and "1000000000" give nothing.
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

// The cast cannot lose anything, since positiveWholeNumber stops at 999,999,999, which fits an
// int.
std::optional<int> positiveMinutes(const QString& text) {
    if (const auto minutes = positiveWholeNumber(text))
        return int(*minutes);
    return std::nullopt;
}

QString read(const QString& key, const SettingsFile& file) {
    return readSetting(settingsSection, key, QString(), file);
}

// The new keys are written only where they change, so that an unchanged
// default leaves info.ini as the user has it.
bool writeIfChanged(const QString& key, const QString& value, const QString& stored,
                    const SettingsFile& file) {
    return value == stored || writeSetting(settingsSection, key, value, file);
}

// The defaults are written as empty values, which read as the defaults.
QString billingDayForm(const BudgetSettings& budget) {
    return budget.billingDay == firstBillingDay ? QString() : QString::number(budget.billingDay);
}

// The comparison is by order as well as content. It works for lists from alertPercentsOf, which
// come out ascending like the default.
QString percentsForm(const BudgetSettings& budget) {
    return budget.alertPercents == BudgetSettings::defaultAlertPercents()
               ? QString()
               : alertPercentsText(budget.alertPercents);
}

QString minutesForm(const BudgetSettings& budget) {
    return budget.monthMinutes ? QString::number(*budget.monthMinutes) : QString();
}

} // namespace

std::optional<QList<int>> alertPercentsOf(const QString& text) {
    QList<int> percents;
    // Empty parts are skipped, so "80,,100" reads as 80 and 100, but a single bad part such as "x"
    // or "1001" rejects the whole list.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<qint64> percent = positiveWholeNumber(part);
        if (!percent || *percent > largestPercent)
            return std::nullopt;
        percents.append(int(*percent));
    }
    if (percents.isEmpty())
        return std::nullopt;
    // std::unique drops only equal neighbours, so the sort has to come first: "100,80,100" becomes
    // 80,100,100 and then 80,100.
    std::sort(percents.begin(), percents.end());
    percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
    return percents;
}

QString alertPercentsText(const QList<int>& percents) {
    QStringList parts;
    for (int percent : percents)
        parts.append(QString::number(percent));
    return parts.join(u',');
}

std::optional<int> billingDayOf(const QString& text) {
    const std::optional<qint64> day = positiveWholeNumber(text);
    if (!day || *day > lastBillingDay)
        return std::nullopt;
    return int(*day);
}

BudgetSettings readBudgetSettings(const SettingsFile& file) {
    BudgetSettings budget;
    budget.budgetHundredths = positiveWholeNumber(read(budgetKey, file));
    budget.longCallMinutes = positiveMinutes(read(longCallKey, file));
    budget.billingDay = billingDayOf(read(billingDayKey, file)).value_or(firstBillingDay);
    budget.alertPercents = alertPercentsOf(read(budgetAlertsKey, file))
                               .value_or(BudgetSettings::defaultAlertPercents());
    budget.dayBudgetHundredths = positiveWholeNumber(read(dayBudgetKey, file));
    budget.monthMinutes = positiveMinutes(read(monthMinutesKey, file));
    return budget;
}

bool writeBudgetSettings(const BudgetSettings& budget, const SettingsFile& file) {
    // Read before the first write, so that the comparisons below see the old state. A stored value
    // that reads as the default, such as a billing day of 40, counts as the default and stays in
    // the file when the default is saved.
    const BudgetSettings stored = readBudgetSettings(file);
    const std::optional<qint64> longCall = budget.longCallMinutes;
    // The chain stops at the first write that fails; the keys before it have then already been
    // written.
    return writeSetting(settingsSection, budgetKey, storedForm(budget.budgetHundredths), file) &&
           writeSetting(settingsSection, longCallKey, storedForm(longCall), file) &&
           writeIfChanged(billingDayKey, billingDayForm(budget), billingDayForm(stored), file) &&
           writeIfChanged(budgetAlertsKey, percentsForm(budget), percentsForm(stored), file) &&
           writeIfChanged(dayBudgetKey, storedForm(budget.dayBudgetHundredths),
                          storedForm(stored.dayBudgetHundredths), file) &&
           writeIfChanged(monthMinutesKey, minutesForm(budget), minutesForm(stored), file);
}
