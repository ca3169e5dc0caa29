#pragma once

#include "settings/holidays_form.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Holidays": the days priced as weekends. Shown without blocking; each
// showing loads the field afresh from info.ini.
class HolidaysWindow : public QDialog {
    Q_OBJECT
public:
    HolidaysWindow(const SettingsFile& file, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Loads the field and shows the window, or raises it where it is shown.
    void showLoaded();

signals:
    // The key is written; the program prices by it from the next tick on.
    void holidaysChanged(const HolidayCalendar& holidays);

private:
    void okClicked();

    HolidaysForm form_;
    QLineEdit* const holidaysField_;
    QPushButton* const okButton_;
    QPushButton* const cancelButton_;
};
