/*
 * Lets the user edit the holidays as one line of text, which a HolidaysForm loads, checks and
 * writes. The window reads the line when it opens and, on OK, closes only if the form returns a
 * calendar, which it then passes on through holidaysChanged.
 */
#include "settings/ui/holidays_window.h"

#include "settings/ui/key_window_layout.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

HolidaysWindow::HolidaysWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), form_(file, dialogs), holidaysField_(new QLineEdit(this)),
      okButton_(new QPushButton(tr("OK"), this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Holidays"));
    holidaysField_->setObjectName(QStringLiteral("holidaysField"));
    holidaysField_->setMinimumWidth(360);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Holidays:"), holidaysField_);
    layOutKeyWindow(*this, fields,
                    tr("These days cost what a weekend costs. Separate them by commas: "
                       "12-25 every year, 2027-05-06 once, easter, easter-2 or easter+1 "
                       "counted from Easter Sunday."),
                    okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, &HolidaysWindow::okClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &HolidaysWindow::reject);
}

void HolidaysWindow::showLoaded() {
    // A window already open keeps its unsaved text and is merely brought to the front.
    if (!isVisible())
        holidaysField_->setText(form_.load());
    show();
    raise();
    activateWindow();
}

void HolidaysWindow::okClicked() {
    const std::optional<HolidayCalendar> saved = form_.save(holidaysField_->text());
    // Without a calendar there is nothing to announce; the window stays open and the typed line is
    // kept for correction.
    if (!saved)
        return;
    // Listeners receive the calendar the form made of the line, so they need not parse the text
    // again.
    emit holidaysChanged(*saved);
    accept();
}
