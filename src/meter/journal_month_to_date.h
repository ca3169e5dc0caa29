#pragma once

#include "meter/month_to_date.h"
#include "platform/dos_paths.h"

#include <QLocale>
#include <QString>

// The journals' days that the billing cycle of today may span, read from every
// journal of the data directory (the `File` setting) by the journal history reader.
class JournalMonthToDate : public MonthToDateSource {
public:
    JournalMonthToDate(QString dataDirectorySetting, const DosPaths& paths,
                       QLocale locale = QLocale());

    // Safe to run off the user interface thread: it only reads the files.
    MonthTotal read(const QDate& today) override;

private:
    QString dataDirectory_;
    const DosPaths& paths_;
    QLocale locale_;
};
