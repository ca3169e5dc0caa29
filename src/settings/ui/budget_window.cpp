#include "settings/ui/budget_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BudgetWindow::BudgetWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), form(file, dialogs), budgetField(new QLineEdit(this)),
      longCallField(new QLineEdit(this)), billingDayField(new QLineEdit(this)),
      alertPercentsField(new QLineEdit(this)), dayBudgetField(new QLineEdit(this)),
      monthMinutesField(new QLineEdit(this)), okButton(new QPushButton(tr("OK"), this)),
      cancelButton(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Budget"));
    budgetField->setObjectName(QStringLiteral("budgetField"));
    longCallField->setObjectName(QStringLiteral("longCallField"));
    billingDayField->setObjectName(QStringLiteral("billingDayField"));
    alertPercentsField->setObjectName(QStringLiteral("alertPercentsField"));
    dayBudgetField->setObjectName(QStringLiteral("dayBudgetField"));
    monthMinutesField->setObjectName(QStringLiteral("monthMinutesField"));
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    okButton->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Monthly budget:"), budgetField);
    fields->addRow(tr("&Long connection after (minutes):"), longCallField);
    fields->addRow(tr("Month &begins on day (1–31):"), billingDayField);
    fields->addRow(tr("&Alerts at (% of each limit):"), alertPercentsField);
    fields->addRow(tr("&Daily budget:"), dayBudgetField);
    fields->addRow(tr("Monthly connect &time (minutes):"), monthMinutesField);
    auto* hint = new QLabel(tr("Leave a field empty to switch its warning off; the month then "
                               "begins on the 1st and the alerts are at 80,100."),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    connect(okButton, &QPushButton::clicked, this, &BudgetWindow::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &BudgetWindow::reject);
}

void BudgetWindow::showLoaded() {
    if (!isVisible()) {
        const BudgetFieldTexts loaded = form.load();
        budgetField->setText(loaded.budget);
        longCallField->setText(loaded.longCall);
        billingDayField->setText(loaded.billingDay);
        alertPercentsField->setText(loaded.alertPercents);
        dayBudgetField->setText(loaded.dayBudget);
        monthMinutesField->setText(loaded.monthMinutes);
    }
    show();
    raise();
    activateWindow();
}

void BudgetWindow::okClicked() {
    const std::optional<BudgetSettings> saved = form.save(BudgetFieldTexts{
        budgetField->text(), longCallField->text(), billingDayField->text(),
        alertPercentsField->text(), dayBudgetField->text(), monthMinutesField->text()});
    if (!saved)
        return;
    emit budgetChanged(*saved);
    accept();
}
