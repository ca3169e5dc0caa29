/*
 * Puts six text fields in front of a BudgetForm, which does the loading, checking and writing.
 * showLoaded fills the fields from the form and okClicked passes their texts back. Only a
 * successful save announces the new budget and closes the window; after a failed one it stays open
 * with the typed texts, ready to be corrected.
 */
#include "settings/ui/budget_window.h"

#include "settings/ui/key_window_layout.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

BudgetWindow::BudgetWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), form_(file, dialogs), budgetField_(new QLineEdit(this)),
      longCallField_(new QLineEdit(this)), billingDayField_(new QLineEdit(this)),
      alertPercentsField_(new QLineEdit(this)), dayBudgetField_(new QLineEdit(this)),
      monthMinutesField_(new QLineEdit(this)), okButton_(new QPushButton(tr("OK"), this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Budget"));
    budgetField_->setObjectName(QStringLiteral("budgetField"));
    longCallField_->setObjectName(QStringLiteral("longCallField"));
    billingDayField_->setObjectName(QStringLiteral("billingDayField"));
    alertPercentsField_->setObjectName(QStringLiteral("alertPercentsField"));
    dayBudgetField_->setObjectName(QStringLiteral("dayBudgetField"));
    monthMinutesField_->setObjectName(QStringLiteral("monthMinutesField"));

    // QFormLayout makes each field the buddy of its label, so Alt with the marked letter moves the
    // focus there. The letters M, L, B, A, D and T must stay distinct, or a shortcut becomes
    // ambiguous.
    auto* fields = new QFormLayout;
    fields->addRow(tr("&Monthly budget:"), budgetField_);
    fields->addRow(tr("&Long connection after (minutes):"), longCallField_);
    fields->addRow(tr("Month &begins on day (1–31):"), billingDayField_);
    fields->addRow(tr("&Alerts at (% of each limit):"), alertPercentsField_);
    fields->addRow(tr("&Daily budget:"), dayBudgetField_);
    fields->addRow(tr("Monthly connect &time (minutes):"), monthMinutesField_);
    layOutKeyWindow(*this, fields,
                    tr("Leave a field empty to switch its warning off; the month then "
                       "begins on the 1st and the alerts are at 80,100."),
                    okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, &BudgetWindow::okClicked);
    // Cancel goes straight to reject and never reaches the form, so nothing is written.
    connect(cancelButton_, &QPushButton::clicked, this, &BudgetWindow::reject);
}

void BudgetWindow::showLoaded() {
    // Loading only while hidden protects texts being typed: asking for the window again while it
    // is open must not overwrite them.
    if (!isVisible()) {
        const BudgetFieldTexts loaded = form_.load();
        budgetField_->setText(loaded.budget);
        longCallField_->setText(loaded.longCall);
        billingDayField_->setText(loaded.billingDay);
        alertPercentsField_->setText(loaded.alertPercents);
        dayBudgetField_->setText(loaded.dayBudget);
        monthMinutesField_->setText(loaded.monthMinutes);
    }
    show();
    raise();
    activateWindow();
}

void BudgetWindow::okClicked() {
    // The texts go in by position, so their order must match the members of BudgetFieldTexts; a
    // swap would save one limit under another.
    const std::optional<BudgetSettings> saved = form_.save(BudgetFieldTexts{
        budgetField_->text(), longCallField_->text(), billingDayField_->text(),
        alertPercentsField_->text(), dayBudgetField_->text(), monthMinutesField_->text()});
    if (!saved)
        return;
    // Sent before the window closes, with the settings the form returned and not the raw field
    // texts.
    emit budgetChanged(*saved);
    accept();
}
