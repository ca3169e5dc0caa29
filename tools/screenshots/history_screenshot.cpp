/*
 * Writes a made-up year of journals into a temporary directory, opens the history window on it and
 * saves a picture of the window. The journals, the clock and the random numbers all hang on fixed
 * values, so the window gets the same data on each run. The window is shown first and grabbed only
 * after it has signalled that the history is there or a time limit has passed.
 */
#include "history_screenshot.h"

#include "journal/ui/history/history_window.h"
#include "platform/locale_formats.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Both the clock and the journals use this date, so the month the window takes as current is the
// one whose lines are in cost.tvc.
const QDate shownToday(2026, 12, 18);

class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(shownToday, QTime(21, 0)); }
};

// Answers at once and opens nothing, so no message can halt a run that nobody attends; a question
// gets a no.
class SilentDialogs : public UserDialogs {
public:
    void inform(const QString&, const QString&, Icon) override {}
    bool askYesNo(const QString&, const QString&, DefaultAnswer) override { return false; }
};

// A year of evenings online, a few daytime sessions, one line per day, in
// monthly archives as the meter leaves them.
bool writeJournals(const QDir& directory) {
    const LocaleFormats formats(QLocale(QLocale::English, QLocale::UnitedStates));
    // The fixed seed repeats the same year each time. Some draws happen only on certain days, so
    // adding, removing or reordering one changes all the days after it.
    QRandomGenerator random(1995);
    QMap<QString, QByteArray> files;
    for (QDate day = shownToday.addYears(-1); day < shownToday; day = day.addDays(1)) {
        if (random.bounded(10) < 3)
            continue;
        const bool weekday = day.dayOfWeek() <= 5;
        // The upper bounds are exclusive: an hour at the high rate, when there is one, stays below
        // 3600 seconds. On weekends the second draw is skipped altogether.
        const qint64 high = weekday && random.bounded(4) == 0 ? random.bounded(300, 3600) : 0;
        const qint64 low = random.bounded(600, 7200);
        const double cost = (high * (16.00 + 7.70) + low * 16.00) / 3600 * 1.68;
        const QStringList fields{formats.shortDate(day), formats.longTime(86399),
                                 formats.longTime(high), formats.longTime(low),
                                 formats.currency(cost)};
        const bool current = day.month() == shownToday.month() && day.year() == shownToday.year();
        // An archive is named after the month following its days: 5 November 2026 goes to
        // cost1226.tvc, 20 December 2025 to cost126.tvc. The year is compared above so that
        // December 2025 is not taken for the current month.
        const QDate archived = day.addMonths(1);
        const QString name = current ? QStringLiteral("cost.tvc")
                                     : QStringLiteral("cost%1%2.tvc")
                                           .arg(archived.month())
                                           .arg(archived.year() % 100, 2, 10, QChar(u'0'));
        files[name] += fields.join(u'\t').toUtf8() + "\r\n";
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(directory.filePath(it.key()));
        // A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

} // namespace

bool saveHistoryScreenshot(const QDir& folder) {
    QTemporaryDir data;
    if (!data.isValid() || !writeJournals(QDir(data.path()))) {
        std::fprintf(stderr, "cannot write the journals for the history window\n");
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixedClock clock;
    SilentDialogs dialogs;
    const QString directory = data.path();
    HistoryWindow window(HistoryWindow::Services{[directory] { return JournalLocation{directory}; },
                                                 clock, dialogs,
                                                 [] {
                                                     return CostTotals{412, 0, 1320, 0};
                                                 }});
    QEventLoop loop;
    QObject::connect(&window, &HistoryWindow::historyShown, &loop, &QEventLoop::quit);
    // Ends the wait after ten seconds if the signal does not come; the picture is then taken of
    // whatever the window shows.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    // November: a whole month of days in the charts.
    auto* months = window.findChild<QTableView*>(QStringLiteral("monthList"));
    months->setCurrentIndex(months->model()->index(1, 0));
    months->setFocus();
    // Lets the new selection take effect before the window is grabbed.
    QApplication::processEvents();
    const QString path = folder.filePath(QStringLiteral("history.png"));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
