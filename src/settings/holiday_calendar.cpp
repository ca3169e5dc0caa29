/*
 * Turns a list of holiday entries into a HolidayCalendar, answers whether a date is among them,
 * and turns the calendar back into text. readHolidayList splits the text and hands each piece to
 * holidayDay, which accepts only exact forms; entryText is its counterpart and writes a form that
 * holidayDay reads back. Fixed days are compared by their parts, while days relative to Easter are
 * worked out from easterSunday at each lookup. The calendar remembers its last question and
 * answer, so repeated questions about one date skip the search.
 */
#include "settings/holiday_calendar.h"

#include <QStringList>
#include <cstdlib>

namespace {

// Easter offsets beyond this reach no holiday anyone keeps (Pentecost Monday
// is easter+50, the Sacred Heart easter+68), and keep dates far from overflow.
constexpr int largestEasterOffset = 366;

// The digits are checked one by one because toInt alone would also take a sign. The fixed length
// makes "1-5" unreadable where "01-05" is meant.
std::optional<int> wholeNumber(QStringView text, int digits) {
    if (text.size() != digits)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toInt();
}

// Takes what follows "easter": nothing is the Sunday itself, "-48" gives an offset of -48, and
// "+", "+367" or "48" without a sign give nothing.
std::optional<HolidayCalendar::Day> fromEaster(QStringView rest) {
    using Day = HolidayCalendar::Day;
    if (rest.isEmpty())
        return Day{Day::Kind::FromEaster, 0, 0, 0};
    const QChar sign = rest.front();
    const QStringView digits = rest.mid(1);
    if ((sign != u'+' && sign != u'-') || digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    const std::optional<int> offset = wholeNumber(digits, int(digits.size()));
    if (!offset || *offset > largestEasterOffset)
        return std::nullopt;
    return Day{Day::Kind::FromEaster, 0, 0, sign == u'-' ? -*offset : *offset};
}

// Writes the normal form, so "Easter+0" comes back as "easter". Month and day are padded to two
// digits because holidayDay insists on them.
QString entryText(const HolidayCalendar::Day& day) {
    using Kind = HolidayCalendar::Day::Kind;
    switch (day.kind) {
    case Kind::FromEaster:
        if (day.day == 0)
            return QStringLiteral("easter");
        return QStringLiteral("easter%1%2")
            .arg(QChar(day.day < 0 ? u'-' : u'+'))
            .arg(std::abs(day.day));
    case Kind::Once:
        return QDate(day.year, day.month, day.day).toString(Qt::ISODate);
    case Kind::EveryYear:
        break;
    }
    return QStringLiteral("%1-%2")
        .arg(day.month, 2, 10, QChar(u'0'))
        .arg(day.day, 2, 10, QChar(u'0'));
}

} // namespace

// All divisions are whole-number divisions. For 2024: a=10, b=20, c=24, d=5, e=0, f=1, g=6, h=4,
// i=6, k=0, l=5, m=0; h+l-7m+114 is 123, so the month is 123/31=3 and the day 123%31+1=31, giving
// 31 March.
QDate easterSunday(int year) {
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

std::optional<HolidayCalendar::Day> holidayDay(const QString& entry) {
    using Day = HolidayCalendar::Day;
    const QString text = entry.trimmed().toLower();
    static const QString easter = QStringLiteral("easter");
    if (text.startsWith(easter))
        return fromEaster(QStringView(text).mid(easter.size()));
    const QStringList parts = text.split(u'-');
    Day day;
    std::optional<int> year = 2000; // a leap year, so that "02-29" is a day
    std::optional<int> month;
    std::optional<int> dayOfMonth;
    if (parts.size() == 2) {
        month = wholeNumber(parts[0], 2);
        dayOfMonth = wholeNumber(parts[1], 2);
    } else if (parts.size() == 3) {
        day.kind = Day::Kind::Once;
        year = wholeNumber(parts[0], 4);
        month = wholeNumber(parts[1], 2);
        dayOfMonth = wholeNumber(parts[2], 2);
    } else {
        return std::nullopt;
    }
    // The validity check uses the entry's own year where it has one: "02-29" is accepted through
    // the year 2000, "2023-02-29" is not.
    if (!year || !month || !dayOfMonth || *year < 1 || !QDate::isValid(*year, *month, *dayOfMonth))
        return std::nullopt;
    // The helper year is dropped again for a yearly day, which leaves the unused field at 0 as the
    // comparison of two entries expects.
    day.year = day.kind == Day::Kind::Once ? *year : 0;
    day.month = *month;
    day.day = *dayOfMonth;
    return day;
}

bool HolidayCalendar::contains(const QDate& date) const {
    if (days_.isEmpty() || !date.isValid())
        return false;
    // askedDate_ starts as a null date, which no valid date equals, so the first question always
    // reaches lookUp. The remembered answer cannot go stale, because days_ changes only when the
    // whole object is assigned. Note that this const method writes to the object, so threads
    // sharing one need a lock.
    if (date != askedDate_) {
        askedResult_ = lookUp(date);
        askedDate_ = date;
    }
    return askedResult_;
}

bool HolidayCalendar::lookUp(const QDate& date) const {
    for (const Day& day : days_) {
        switch (day.kind) {
        case Day::Kind::EveryYear:
            if (date.month() == day.month && date.day() == day.day)
                return true;
            break;
        case Day::Kind::Once:
            if (date.year() == day.year && date.month() == day.month && date.day() == day.day)
                return true;
            break;
        // The previous year matters for large positive offsets: "easter+300" counted from 31 March
        // 2024 falls on 25 January 2025.
        case Day::Kind::FromEaster:
            // An offset of up to a year may reach back from next year's Easter.
            for (const int year : {date.year() - 1, date.year(), date.year() + 1})
                if (easterSunday(year).addDays(day.day) == date)
                    return true;
            break;
        }
    }
    return false;
}

QString HolidayCalendar::text() const {
    QStringList entries;
    for (const Day& day : days_)
        entries << entryText(day);
    return entries.join(u',');
}

HolidayListReading readHolidayList(const QString& text) {
    HolidayListReading reading;
    QList<HolidayCalendar::Day> days;
    QString spaced = text;
    spaced.replace(u',', u' ').replace(u';', u' ');
    for (const QString& entry : spaced.split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<HolidayCalendar::Day> day = holidayDay(entry);
        // Reading goes on after a bad entry, so the calendar holds all the good ones while the
        // first bad one is kept for the message.
        if (!day) {
            if (reading.unreadableEntry.isEmpty())
                reading.unreadableEntry = entry;
            continue;
        }
        // Compared after parsing, so "easter" and "easter+0" count as one entry; the first keeps
        // its place.
        if (!days.contains(*day))
            days.append(*day);
    }
    reading.calendar = HolidayCalendar(std::move(days));
    return reading;
}

HolidayCalendar readHolidays(const SettingsFile& file) {
    return readHolidayList(readSetting(settingsSection, holidaysKey, QString(), file)).calendar;
}

bool writeHolidays(const HolidayCalendar& calendar, const SettingsFile& file) {
    return writeSetting(settingsSection, holidaysKey, calendar.text(), file);
}
