#pragma once

#include "settings/budget_form.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Budget": the monthly budget and the long-connection limit. Shown without
// blocking; each showing loads the fields afresh from info.ini.
class BudgetWindow : public QDialog {
    Q_OBJECT
public:
    BudgetWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Loads the fields and shows the window, or raises it where it is shown.
    void showLoaded();

signals:
    // Both keys are written; the program applies them at once.
    void budgetChanged(const BudgetSettings& budget);

private:
    void okClicked();

    BudgetForm form;
    QLineEdit* const budgetField;
    QLineEdit* const longCallField;
    QPushButton* const okButton;
    QPushButton* const cancelButton;
};
