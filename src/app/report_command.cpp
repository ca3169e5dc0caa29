#include "app/report_command.h"

#include "journal/history_report.h"
#include "journal/journal_history.h"

#include <QFileInfo>
#include <QLocale>

namespace {

void print(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

int runReport(const CommandLine& command, const SettingsFile& settings, const DosPaths& paths,
              const QDate& today, std::FILE* out, std::FILE* err) {
    const QString dataDirectory = readSetting(settingsSection, QStringLiteral("File"),
                                              QStringLiteral("c:\\data\\"), settings);
    const JournalLocation location = journalLocationOf(dataDirectory, paths);
    // The meter makes the drive folder at its first start: before it, a drive
    // has no link and there is no journal yet, which is no fault.
    const bool neverStarted =
        location.directory.isEmpty() && !QFileInfo::exists(paths.driveFolder());
    const JournalHistory history =
        neverStarted ? JournalHistory{} : readJournalHistory(location, QLocale(), today);
    if (!history.isReadable()) {
        print(err, (QStringLiteral("tarvio: ") +
                    asOneLine(QStringLiteral("cannot read the cost journals in %1: %2")
                                  .arg(dataDirectory, history.error)) +
                    u'\n')
                       .toUtf8());
        return 1;
    }
    const Report report = buildReport(history, command.report, today);
    switch (command.format) {
    case CommandLine::ReportFormat::Table:
        print(out, reportText(report, QLocale()).toUtf8());
        return 0;
    case CommandLine::ReportFormat::Csv:
        print(out, reportCsv(report));
        break;
    case CommandLine::ReportFormat::Json:
        print(out, reportJson(report));
        break;
    }
    // The table lists them itself; beside machine-readable output they go to
    // the error stream, so that no line is left out without a word.
    for (const UnreadableLine& line : report.unreadableLines)
        print(err,
              (QStringLiteral("tarvio: ") + asOneLine(unreadableLineText(line)) + u'\n').toUtf8());
    return 0;
}
