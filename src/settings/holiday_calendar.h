#pragma once

#include "settings/settings_file.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Days that the tariff prices as it prices a weekend, from the `Holidays` key
// of section "Tarvio": a list of "MM-DD" (that day every year), "YYYY-MM-DD"
// (that day once) and "easter", "easter+N" or "easter-N" (N days from Western
// Easter Sunday of each year), separated by commas or spaces. An empty list
// holds no day, so the tariff is the plain weekday one.
class HolidayCalendar {
public:
    // One entry of the list.
    struct Day {
        enum class Kind { EveryYear, Once, FromEaster };
        Kind kind = Kind::EveryYear;
        int year = 0;  // Once
        int month = 0; // EveryYear, Once
        int day = 0;   // EveryYear, Once; the offset in days for FromEaster
        bool operator==(const Day&) const = default;
    };

    HolidayCalendar() = default;
    explicit HolidayCalendar(QList<Day> days) : days_(std::move(days)) {}

    bool contains(const QDate& date) const;
    bool isEmpty() const { return days_.isEmpty(); }
    const QList<Day>& days() const { return days_; }
    // The list as it is stored: the entries in their own order, comma separated.
    QString text() const;

    bool operator==(const HolidayCalendar& other) const { return days_ == other.days_; }

private:
    bool lookUp(const QDate& date) const;

    QList<Day> days_;
    // The tick asks about the same day some 17,000 times in a row.
    mutable QDate askedDate_;
    mutable bool askedResult_ = false;
};

inline const QString holidaysKey = QStringLiteral("Holidays");

// Western Easter Sunday of a Gregorian year (the anonymous Gregorian algorithm
// of Meeus, Jones and Butcher).
QDate easterSunday(int year);

// One entry, or nothing when it is none of the three forms (or names no day,
// as "02-30" does).
std::optional<HolidayCalendar::Day> holidayDay(const QString& entry);

// Every entry of a list, or the first one that cannot be read.
struct HolidayListReading {
    HolidayCalendar calendar;
    QString unreadableEntry; // empty when every entry was read
};
HolidayListReading readHolidayList(const QString& text);

// From info.ini; an entry that cannot be read (a hand-edited file) is left out.
HolidayCalendar readHolidays(const SettingsFile& file);
bool writeHolidays(const HolidayCalendar& calendar, const SettingsFile& file);
