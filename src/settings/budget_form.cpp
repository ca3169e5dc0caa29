/*
 * Turns the budget settings into field texts and back, with amounts held as whole hundredths. load
 * leaves a field empty where an optional value is not set, and save reads an empty field as not
 * set again, so an unedited form keeps its meaning. save checks the fields one after another, with
 * readLimits taking the later four, and stops with a dialog at the first bad one. The file is
 * written only once every field has passed.
 */
#include "settings/budget_form.h"

#include "settings/hundredths_text.h"

namespace {

constexpr qint64 largestBudget = 999'999'999; // hundredths, as readBudgetSettings takes them
constexpr int largestLongCall = 999'999'999;

std::optional<qint64> budgetOf(const QString& text) {
    const std::optional<QString> hundredths = hundredthsText(text);
    if (!hundredths)
        return std::nullopt;
    bool ok = false;
    // The text counts hundredths by now, so 15050 stands for 150.50. A number too long for qint64
    // clears ok and is turned down like any other bad amount.
    const qint64 value = hundredths->toLongLong(&ok);
    if (!ok || value <= 0 || value > largestBudget)
        return std::nullopt;
    return value;
}

std::optional<int> minutesOf(const QString& text) {
    bool ok = false;
    // A fraction such as "90.5", or a number beyond the range of int, clears ok, so it is refused
    // rather than rounded or cut.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > largestLongCall)
        return std::nullopt;
    return value;
}

} // namespace

QString budgetFieldText(qint64 hundredths) {
    // The remainder is padded to two digits: 1205 gives "12.05" and 5 gives "0.05", where plain
    // digits would turn 1205 into "12.5".
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
}

// Fills budget as it goes, so after false it may hold some of the new values and must be dropped,
// as save does. An empty field leaves the member as the caller passed it.
bool BudgetForm::readLimits(const BudgetFieldTexts& fields, BudgetSettings& budget) {
    if (!fields.billingDay.trimmed().isEmpty()) {
        const std::optional<int> day = billingDayOf(fields.billingDay);
        if (!day) {
            dialogs_.inform(QStringLiteral("The billing day must be a day of the month from 1 to "
                                           "31, or empty for the 1st."));
            return false;
        }
        budget.billingDay = *day;
    }
    if (!fields.alertPercents.trimmed().isEmpty()) {
        const std::optional<QList<int>> percents = alertPercentsOf(fields.alertPercents);
        if (!percents) {
            dialogs_.inform(QStringLiteral("The alerts must be percentages from 1 to 1000 "
                                           "separated by commas, such as 80,100, or empty "
                                           "for 80,100."));
            return false;
        }
        budget.alertPercents = *percents;
    }
    if (!fields.dayBudget.trimmed().isEmpty()) {
        budget.dayBudgetHundredths = budgetOf(fields.dayBudget);
        // Emptiness was ruled out above, so no value here means a bad amount and not a budget left
        // unset.
        if (!budget.dayBudgetHundredths) {
            dialogs_.inform(QStringLiteral("The daily budget must be an amount above zero, "
                                           "or empty for no daily budget."));
            return false;
        }
    }
    if (!fields.monthMinutes.trimmed().isEmpty()) {
        budget.monthMinutes = minutesOf(fields.monthMinutes);
        if (!budget.monthMinutes) {
            dialogs_.inform(QStringLiteral("The monthly connect time must be a whole number "
                                           "of minutes above zero, or empty for no limit."));
            return false;
        }
    }
    return true;
}

BudgetForm::BudgetForm(const SettingsFile& file, UserDialogs& dialogs)
    : file_(file), dialogs_(dialogs) {}

BudgetFieldTexts BudgetForm::load() const {
    const BudgetSettings stored = readBudgetSettings(file_);
    BudgetFieldTexts fields;
    if (stored.budgetHundredths)
        fields.budget = budgetFieldText(*stored.budgetHundredths);
    if (stored.longCallMinutes)
        fields.longCall = QString::number(*stored.longCallMinutes);
    // The billing day and the alerts are not optional, so their fields show a value even when the
    // user never entered one.
    fields.billingDay = QString::number(stored.billingDay);
    fields.alertPercents = alertPercentsText(stored.alertPercents);
    if (stored.dayBudgetHundredths)
        fields.dayBudget = budgetFieldText(*stored.dayBudgetHundredths);
    if (stored.monthMinutes)
        fields.monthMinutes = QString::number(*stored.monthMinutes);
    return fields;
}

std::optional<BudgetSettings> BudgetForm::save(const BudgetFieldTexts& fields) {
    // Starts from a fresh struct and not from the stored settings, so clearing a field really
    // removes its old value when the result is written.
    BudgetSettings budget;
    if (!fields.budget.trimmed().isEmpty()) {
        budget.budgetHundredths = budgetOf(fields.budget);
        if (!budget.budgetHundredths) {
            dialogs_.inform(QStringLiteral("The monthly budget must be an amount above zero, "
                                           "or empty for no budget."));
            return std::nullopt;
        }
    }
    if (!fields.longCall.trimmed().isEmpty()) {
        budget.longCallMinutes = minutesOf(fields.longCall);
        if (!budget.longCallMinutes) {
            dialogs_.inform(QStringLiteral("The long connection limit must be a whole number "
                                           "of minutes above zero, or empty for no limit."));
            return std::nullopt;
        }
    }
    if (!readLimits(fields, budget))
        return std::nullopt;
    // A failed write returns nothing, just as a bad field does, so the caller gets settings only
    // when they have been written. The user has seen a dialog in either case.
    if (!writeBudgetSettings(budget, file_)) {
        dialogs_.inform(QStringLiteral("The budget could not be written to ") + file_.path());
        return std::nullopt;
    }
    return budget;
}
