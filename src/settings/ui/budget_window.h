#pragma once

#include "settings/budget_form.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Budget": the monthly budget, the day the bill's month begins, the alerts
// and the limits of a day, a month's connect time and one connection. Shown without
// blocking; each showing loads the fields afresh from info.ini.
class BudgetWindow : public QDialog {
    Q_OBJECT
public:
    BudgetWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Loads the fields and shows the window, or raises it where it is shown.
    void showLoaded();

signals:
    // The keys are written; the program applies them at once.
    void budgetChanged(const BudgetSettings& budget);

private:
    void okClicked();

    BudgetForm form_;
    QLineEdit* const budgetField_;
    QLineEdit* const longCallField_;
    QLineEdit* const billingDayField_;
    QLineEdit* const alertPercentsField_;
    QLineEdit* const dayBudgetField_;
    QLineEdit* const monthMinutesField_;
    QPushButton* const okButton_;
    QPushButton* const cancelButton_;
};
