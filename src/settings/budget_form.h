#pragma once

#include "platform/user_dialogs.h"
#include "settings/budget_settings.h"
#include "settings/settings_file.h"

#include <QString>
#include <optional>

// The texts of the budget window's fields. An empty field is a check that is
// off, or for the billing day and the alerts their default.
struct BudgetFieldTexts {
    QString budget;   // an amount in local currency, "." or "," as decimal point
    QString longCall; // whole minutes
    QString billingDay = QStringLiteral("1");
    QString alertPercents = QStringLiteral("80,100");
    QString dayBudget;    // an amount, as the budget
    QString monthMinutes; // whole minutes
};

// The logic of the budget window: what it shows, and its "OK".
class BudgetForm {
public:
    BudgetForm(const SettingsFile& file, UserDialogs& dialogs);

    // Afresh from info.ini at every opening.
    BudgetFieldTexts load() const;

    // Checks every field, telling the user of the first that fails, and
    // writes the keys. Nothing where a field failed (info.ini is then not
    // touched) or where info.ini could not be written (the user is told).
    std::optional<BudgetSettings> save(const BudgetFieldTexts& fields);

private:
    bool readLimits(const BudgetFieldTexts& fields, BudgetSettings& budget);

    const SettingsFile& file_;
    UserDialogs& dialogs_;
};

// Whole hundredths as the field shows them: "5000" as "50.00".
QString budgetFieldText(qint64 hundredths);
