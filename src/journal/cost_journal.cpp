#include "journal/cost_journal.h"

#include <utility>

namespace {

const QTime endOfDay(23, 59, 59);

} // namespace

QByteArray journalLine(const JournalPeriod& period, const Formats& formats,
                       const JournalRecordTexts& texts) {
    const qint64 endSeconds = QTime(0, 0).secsTo(period.recordEndTime);
    const QStringList fields{period.journalDate, formats.longTime(endSeconds), texts.highTimeText,
                             texts.lowTimeText, texts.totalCostText};
    return fields.join(u'\t').toUtf8() + "\r\n";
}

QString monthlyArchivePath(const QString& dataDirectory, const QDate& date) {
    return QStringLiteral("%1cost%2%3.tvc")
        .arg(dataDirectory)
        .arg(date.month())
        .arg(date.year() % 100, 2, 10, QChar(u'0'));
}

CostJournal::CostJournal(JournalPeriod& period, FileSystem& files, const Formats& formats,
                         const ProgramSettings& settings)
    : period_(period), files_(files), formats_(formats), settings_(settings) {}

void CostJournal::startJournalPeriod(const QDate& date) {
    period_.journalDate = formats_.shortDate(date);
    period_.journalMonth = date.month();
    period_.journalDay = date.day();
}

bool CostJournal::writeWaitingLines(const QString& archivePath) {
    while (!period_.waitingLines.isEmpty()) {
        const QByteArray line = period_.waitingLines.takeFirst();
        std::optional<PendingAppend> unsure = std::exchange(period_.unconfirmedAppend, {});
        lastOutcome_ = appendJournalLine(files_, settings_.journalPath, line, period_.beforeAppend,
                                         archivePath, &unsure);
        if (lastOutcome_ != AppendOutcome::Written) {
            period_.waitingLines.prepend(line);
            period_.unconfirmedAppend = unsure;
            return false;
        }
    }
    return true;
}

bool CostJournal::appendJournalRecord(const JournalRecordTexts& texts) {
    // The new line waits behind the older ones so that the journal keeps the
    // order in which the periods were closed.
    period_.waitingLines.append(journalLine(period_, formats_, texts));
    return writeWaitingLines();
}

void CostJournal::closeJournalPeriod(const QTime& endTime, const JournalRecordTexts& texts,
                                     PeriodCounters& counters, const QString& archivePath) {
    period_.recordEndTime = endTime;
    // The line carries the counters from here on, also in the checkpoint.
    period_.waitingLines.append(journalLine(period_, formats_, texts));
    counters.reset();
    writeWaitingLines(archivePath);
}

bool CostJournal::archiveJournal(const QDate& today) {
    // Another machine sharing the journal may have archived it first: its
    // rename fails here, and the journal keeps its name.
    return files_.renameFile(settings_.journalPath,
                             monthlyArchivePath(settings_.dataDirectory, today));
}

void CostJournal::checkJournalPeriod(const QDateTime& now, const JournalRecordTexts& texts,
                                     PeriodCounters& counters) {
    const QDate today = now.date();
    const bool newMonth = today.month() != period_.journalMonth;
    if (newMonth || today.day() != period_.journalDay) {
        // The shown texts still hold a saved period until this tick counts:
        // writing them again would journal that period twice.
        const QString archive =
            newMonth ? monthlyArchivePath(settings_.dataDirectory, today) : QString();
        if (period_.savedSinceLastCount)
            counters.reset();
        else
            closeJournalPeriod(endOfDay, texts, counters, archive);
        if (newMonth)
            archiveJournal(today);
        startJournalPeriod(today);
    }
    period_.savedSinceLastCount = false; // the tick counts right after this
}
