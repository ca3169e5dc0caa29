#include "settings/ui/holidays_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HolidaysWindow::HolidaysWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), form(file, dialogs), holidaysField(new QLineEdit(this)),
      okButton(new QPushButton(tr("OK"), this)), cancelButton(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Holidays"));
    holidaysField->setObjectName(QStringLiteral("holidaysField"));
    holidaysField->setMinimumWidth(360);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    okButton->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Holidays:"), holidaysField);
    auto* hint = new QLabel(tr("These days cost what a weekend costs. Separate them by commas: "
                               "12-25 every year, 2027-05-06 once, easter, easter-2 or easter+1 "
                               "counted from Easter Sunday."),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    connect(okButton, &QPushButton::clicked, this, &HolidaysWindow::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &HolidaysWindow::reject);
}

void HolidaysWindow::showLoaded() {
    if (!isVisible())
        holidaysField->setText(form.load());
    show();
    raise();
    activateWindow();
}

void HolidaysWindow::okClicked() {
    const std::optional<HolidayCalendar> saved = form.save(holidaysField->text());
    if (!saved)
        return;
    emit holidaysChanged(*saved);
    accept();
}
