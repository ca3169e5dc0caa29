#pragma once

#include "platform/formats.h"

#include <QLocale>

// The named formats of one locale; the program uses QLocale::system().
// Clock times leave out the time zone that Qt's long format carries. From 24
// hours on the hours go on counting (27:15:05); a 12-hour format then shows
// them without its AM/PM marker, since a count past a day has no half of day.
// "general number" always uses a dot as decimal separator, so that values
// written to info.ini read back the same whatever the user's locale.
class LocaleFormats : public Formats {
public:
    explicit LocaleFormats(const QLocale& locale = QLocale::system());

    QString longTime(qint64 seconds) const override;
    QString duration(qint64 seconds) const override;
    QString shortDate(const QDate& date) const override;
    QString currency(double amount) const override;
    QString standardNumber(double value) const override;
    QString generalNumber(double value) const override;

private:
    QLocale locale_;
    QLocale grouped_;   // with group separators whatever the locale's options say
    QLocale ungrouped_; // for an hour count past a day
};
