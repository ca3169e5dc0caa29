#pragma once

#include "platform/user_dialogs.h"
#include "settings/budget_settings.h"
#include "settings/settings_file.h"

#include <QString>
#include <optional>

// The texts of the budget window's two fields. An empty field is a check
// that is off.
struct BudgetFieldTexts {
    QString budget;   // an amount in local currency, "." or "," as decimal point
    QString longCall; // whole minutes
};

// The logic of the budget window: what it shows, and its "OK".
class BudgetForm {
public:
    BudgetForm(const SettingsFile& file, UserDialogs& dialogs);

    // Afresh from info.ini at every opening.
    BudgetFieldTexts load() const;

    // Checks both fields, telling the user of the first that fails, and
    // writes both keys. Nothing where a field failed (info.ini is then not
    // touched) or where info.ini could not be written (the user is told).
    std::optional<BudgetSettings> save(const BudgetFieldTexts& fields);

private:
    const SettingsFile& file_;
    UserDialogs& dialogs_;
};

// Whole hundredths as the field shows them: "5000" as "50.00".
QString budgetFieldText(qint64 hundredths);
