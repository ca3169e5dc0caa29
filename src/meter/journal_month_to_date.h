#pragma once

#include "meter/month_to_date.h"
#include "platform/dos_paths.h"

#include <QLocale>
#include <QString>

// The journals' days that the billing cycle of today may span, read from every
// journal of the data directory (the `File` setting) by the journal history reader.
class JournalMonthToDate : public MonthToDateSource {
public:
    JournalMonthToDate(QString dataDirectorySetting, DosPaths paths, QLocale locale = QLocale());

    // Safe to run off the user interface thread, also after the program's
    // services are gone: it only reads the files, with its own copies of
    // what it needs.
    MonthTotal read(const QDate& today) override;

private:
    QString dataDirectory_;
    DosPaths paths_;
    QLocale locale_;
};
