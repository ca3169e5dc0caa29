#pragma once

#include "platform/dos_paths.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// One line of a cost journal, read back: the day of the cost period, the time
// of day it was closed, its high- and low-cost time and its cost in the local
// currency, in hundredths.
struct JournalRecord {
    QDate date;
    int endSeconds = 0; // seconds after midnight
    qint64 highSeconds = 0;
    qint64 lowSeconds = 0;
    qint64 costHundredths = 0;

    qint64 connectSeconds() const { return highSeconds + lowSeconds; }
    friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// A line that could not be read, so that it is reported rather than guessed or lost.
struct UnreadableLine {
    QString fileName;   // the journal's name in its directory ("cost595.tvc")
    int lineNumber = 0; // counted from 1
    QString reason;
    QString text; // the line as it was read, for the user to look at
};

// Every journal of a data directory, read back.
struct JournalHistory {
    // The records of all journals, oldest day first, in the order of their end
    // times within a day.
    QList<JournalRecord> records;
    QList<UnreadableLine> unreadableLines;
    QStringList journalFiles; // the names of the journals read, in the order read
    // Why the directory could not be read; empty when it was. A directory
    // without journals is readable and simply has no records.
    QString error;

    bool isReadable() const { return error.isEmpty(); }
};

// Where the journals of a data directory live: the current journal is
// <directory>/<baseName>.tvc and the monthly archives <baseName><M><YY>.tvc.
// The base name is "cost", unless the data directory setting lacks its last
// backslash ("c:\data" makes "c:\datacost.tvc"), which the journal writer keeps.
struct JournalLocation {
    QString directory; // native
    QString baseName = QStringLiteral("cost");
};

// The location of the journals of the `File` setting ("c:\data\"). An empty
// directory where the setting names a drive without a link.
JournalLocation journalLocationOf(const QString& dataDirectorySetting, const DosPaths& paths);

// The name of the monthly archive for a month ("cost595.tvc" for May 1995), or
// the month for which a file name is an archive. Two-digit years are read in
// the same window around `today` as the dates of the lines (yearOfTwoDigits).
struct ArchiveMonth {
    int year = 0;
    int month = 0;
};
std::optional<ArchiveMonth> archiveMonthOfName(const QString& fileName, const QString& baseName,
                                               const QDate& today);

// Reads the current journal and every monthly archive. Dates, times and
// amounts are read in `locale` first and then in the common forms. All dates
// of one file are read in one order of day, month and year; the name of an
// archive helps to choose it (an archive holds lines from before its month),
// but never moves a date. Lines may end in CR LF or LF and be UTF-8 or
// Latin-1; a journal of any size is read a piece at a time. `today` bounds
// the dates of the current journal and places two-digit years. A journal
// that is no regular file (a FIFO, a device) is reported, never waited for.
JournalHistory readJournalHistory(const JournalLocation& location, const QLocale& locale,
                                  const QDate& today);

// Reads the bytes of one journal as the file of that name in a data directory
// would be read ("cost.tvc", or an archive such as "cost595.tvc", whose name
// bounds its dates), adding its records and unreadable lines to `history`
// unsorted.
void readJournalBytes(const QByteArray& bytes, const QString& fileName, const QLocale& locale,
                      const QDate& today, JournalHistory& history);

// Puts the records in their order again after readJournalBytes: oldest day
// first, by end time within a day.
void sortRecords(JournalHistory& history);

// One line per unreadable line, for a message.
QString unreadableSummary(const JournalHistory& history);
