#pragma once

#include "platform/formats.h"

#include <QList>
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

    // One piece of a Qt time format: a run of one field letter, or literal text.
    struct FormatPiece {
        QChar field; // null for literal text
        QString text;
    };

private:
    QString hoursFormat(QList<FormatPiece> pieces, const QString& hours, bool padded) const;

    QLocale locale_;
    QLocale grouped_;   // with group separators whatever the locale's options say
    QLocale ungrouped_; // for an hour count past a day
    // What the locale's long time format comes to, worked out once: the
    // system locale is asked anew at every look, and a meter tick formats
    // several times.
    QString clockFormat_;              // without the time zone
    QList<FormatPiece> countedPieces_; // without time zone and AM/PM
    bool twelveHour_ = false;
    QString currencySymbol_;
};
