// Reading ten years of cost journals: 100,000 lines over 120 monthly archives,
// written as the journal writer writes them. The target is under 100 ms on
// one core for the whole read, and the month totals on top of it.

#include "journal/journal_history.h"

#include "journal/cost_totals.h"
#include "platform/locale_formats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int archiveCount = 120;
// Spread over 120 archives, 100,000 lines give 833 each with 40 left over, so the first 40
// archives get 834 lines.
constexpr int lineCount = 100000;

const QLocale german(QLocale::German, QLocale::Germany);
// A fixed date keeps the archive names and record dates the same on every run.
const QDate today(2026, 12, 24);

// Fills the directory once for every benchmark of this program.
const QTemporaryDir& tenYearsOfJournals() {
    static QTemporaryDir directory;
    static bool written = false;
    if (written)
        return directory;
    // Set before the writing is done, which is harmless because a failed open or short write
    // aborts the program instead of returning a half-filled directory.
    written = true;
    const LocaleFormats formats(german);
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-archiveCount);
    for (int archive = 0; archive < archiveCount; ++archive) {
        const QDate month = firstMonth.addMonths(archive);
        // An archive is named after the month that follows its lines: those of December 2016, the
        // first, go to cost117.tvc, those of November 2026, the last, to cost1226.tvc.
        const QDate archivedIn = month.addMonths(1);
        QFile file(QDir(directory.path())
                       .filePath(QStringLiteral("cost%1%2.tvc")
                                     .arg(archivedIn.month())
                                     .arg(archivedIn.year() % 100, 2, 10, QChar(u'0'))));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray text;
        const int lines = lineCount / archiveCount + (archive < lineCount % archiveCount ? 1 : 0);
        for (int i = 0; i < lines; ++i) {
            // Multiplying before dividing spreads the lines evenly in date order and never leaves
            // the month: with 833 lines in 31 days, the last gives 832 * 31 / 833 = 30, the 31st.
            const QDate day = month.addDays(i * month.daysInMonth() / lines);
            const QStringList fields{formats.shortDate(day), formats.longTime(30000 + i * 7),
                                     formats.longTime(i % 5000), formats.longTime(i % 700),
                                     formats.currency((i % 3000) / 100.0)};
            text += fields.join(u'\t').toUtf8() + "\r\n";
        }
        if (file.write(text) != text.size())
            std::abort();
    }
    return directory;
}

void readTenYears(benchmark::State& state) {
    // The first call writes the archives, so it stays outside the timed loop.
    const JournalLocation location{tenYearsOfJournals().path()};
    qsizetype records = 0;
    for (auto _ : state) {
        const JournalHistory history = readJournalHistory(location, german, today);
        records = history.records.size();
        benchmark::DoNotOptimize(history.records.data());
    }
    // A reader that skipped lines would look faster, so a wrong count fails the run.
    if (records != lineCount)
        state.SkipWithError("not every line was read");
    state.counters["lines"] = double(records);
}
BENCHMARK(readTenYears)->Unit(benchmark::kMillisecond);

// The difference from readTenYears is the cost of the totals.
void readTenYearsAndTotalThem(benchmark::State& state) {
    const JournalLocation location{tenYearsOfJournals().path()};
    for (auto _ : state) {
        const JournalHistory history = readJournalHistory(location, german, today);
        benchmark::DoNotOptimize(totalsByMonth(history.records).data());
        benchmark::DoNotOptimize(monthToDate(history.records, today).forecastHundredths);
    }
}
BENCHMARK(readTenYearsAndTotalThem)->Unit(benchmark::kMillisecond);

} // namespace
