#include "settings/ui/holidays_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HolidaysWindow::HolidaysWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), form_(file, dialogs), holidaysField_(new QLineEdit(this)),
      okButton_(new QPushButton(tr("OK"), this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Holidays"));
    holidaysField_->setObjectName(QStringLiteral("holidaysField"));
    holidaysField_->setMinimumWidth(360);
    okButton_->setObjectName(QStringLiteral("okButton"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    okButton_->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Holidays:"), holidaysField_);
    auto* hint = new QLabel(tr("These days cost what a weekend costs. Separate them by commas: "
                               "12-25 every year, 2027-05-06 once, easter, easter-2 or easter+1 "
                               "counted from Easter Sunday."),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(okButton_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    connect(okButton_, &QPushButton::clicked, this, &HolidaysWindow::okClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &HolidaysWindow::reject);
}

void HolidaysWindow::showLoaded() {
    if (!isVisible())
        holidaysField_->setText(form_.load());
    show();
    raise();
    activateWindow();
}

void HolidaysWindow::okClicked() {
    const std::optional<HolidayCalendar> saved = form_.save(holidaysField_->text());
    if (!saved)
        return;
    emit holidaysChanged(*saved);
    accept();
}
