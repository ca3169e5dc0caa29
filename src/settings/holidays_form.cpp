/*
 * Connects the holidays window's single text field with the stored list. Saving parses the field,
 * checks it and only then writes, and each failure shows one message and returns nothing.
 */
#include "settings/holidays_form.h"

HolidaysForm::HolidaysForm(const SettingsFile& file, UserDialogs& dialogs)
    : file_(file), dialogs_(dialogs) {}

// Entries that cannot be read are missing from this text, so the next successful save removes them
// from info.ini.
QString HolidaysForm::load() const {
    return readHolidays(file_).text();
}

std::optional<HolidayCalendar> HolidaysForm::save(const QString& field) {
    const HolidayListReading reading = readHolidayList(field);
    if (!reading.unreadableEntry.isEmpty()) {
        dialogs_.inform(QStringLiteral("\"%1\" is no holiday. Give days as MM-DD (every year), "
                                       "YYYY-MM-DD (once) or easter, easter+N, easter-N.")
                            .arg(reading.unreadableEntry));
        return std::nullopt;
    }
    // info.ini keeps no longer value; a cut list would lose its last days.
    if (reading.calendar.text().size() > SettingsFile::maxValueLength) {
        dialogs_.inform(QStringLiteral("The list of holidays is too long: info.ini keeps at most "
                                       "%1 characters of it.")
                            .arg(SettingsFile::maxValueLength));
        return std::nullopt;
    }
    if (!writeHolidays(reading.calendar, file_)) {
        dialogs_.inform(QStringLiteral("The holidays could not be written to ") + file_.path());
        return std::nullopt;
    }
    return reading.calendar;
}
