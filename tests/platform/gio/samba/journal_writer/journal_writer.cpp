// One machine's Tarvio writing its periods to a shared journal, as its Save
// does: drive f: of the given drive folder is the share. Each line names the
// writer and a number; a line the journal refuses waits and goes out before
// the next, as in the program. With a month end, the period line of 31
// December is closed by the first tick of January, which archives the journal.
//
//   tarvio_journal_writer <drive folder> <name> <lines> [<lines before the month end>]
//
// Exits 0 once every line is written; prints how many appends failed and
// how long it took.

#include "journal/cost_journal.h"
#include "platform/locale_formats.h"
#include "platform/posix/posix_file_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    const QString name = arguments[2];
    const int lines = arguments[3].toInt();
    const int monthEndAfter = arguments.size() > 4 ? arguments[4].toInt() : -1;

    PosixFileSystem files{DosPaths(arguments[1])};
    const LocaleFormats formats{QLocale(QLocale::German, QLocale::Germany)};
    ProgramSettings settings;
    settings.dataDirectory = QStringLiteral("f:\\");
    settings.journalPath = QStringLiteral("f:\\cost.tvc");
    JournalPeriod period;
    CostJournal journal(period, files, formats, settings);
    journal.startJournalPeriod(QDate(2026, 12, 31));
    PeriodCounters counters;

    int failed = 0;
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < lines; ++i) {
        const JournalRecordTexts texts{name, QString::number(i), QStringLiteral("0,01 €")};
        if (i == monthEndAfter) {
            const JournalRecordTexts last{name, QStringLiteral("month end"), texts.totalCostText};
            journal.checkJournalPeriod(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)), last,
                                       counters);
        }
        period.recordEndTime = QTime(12, 0).addSecs(i);
        if (!journal.appendJournalRecord(texts))
            ++failed;
    }
    // The share may be away for a while: the lines wait, as in the program.
    QElapsedTimer waited;
    waited.start();
    while (!journal.writeWaitingLines() && waited.elapsed() < 60'000) {
        ++failed;
        QThread::msleep(200);
    }
    std::printf("%d failed appends, %lld ms\n", failed, took.elapsed());
    return period.waitingLines.isEmpty() ? 0 : 1;
}
