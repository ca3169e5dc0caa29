#pragma once

#include "platform/user_dialogs.h"
#include "settings/holiday_calendar.h"
#include "settings/settings_file.h"

#include <optional>

// The logic of the holidays window: what it shows, and its "OK".
class HolidaysForm {
public:
    HolidaysForm(const SettingsFile& file, UserDialogs& dialogs);

    // Afresh from info.ini at every opening, in the stored form.
    QString load() const;

    // Checks every entry, telling the user of the first that cannot be read,
    // and writes the key. Nothing where an entry failed or the list is too
    // long for info.ini (info.ini is then not touched), or where info.ini could
    // not be written (the user is told).
    std::optional<HolidayCalendar> save(const QString& field);

private:
    const SettingsFile& file_;
    UserDialogs& dialogs_;
};
