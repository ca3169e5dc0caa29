/*
 * Drives the connections table in two ways: inside a whole HistoryWindow, and as a bare
 * ConnectionsView. Each test writes its own log with connectionLine, starts the reading and spins
 * the event loop until the view's signal says the rows are in. Only then does it choose a month or
 * a billing cycle and read the table's model. The connection still open never stands in the log;
 * it is handed over separately and has to turn up among the logged rows.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"
#include "journal/connection_log.h"
#include "journal/ui/history/connections_view.h"
#include "journal/ui/history/history_window.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

// The history window's "Connections" tab over the fixture journals of 2025
// and a connection log of its own.

namespace {

// Builds a record whose end lies five seconds short of its counted time. With high 1800 and low
// 4500, 6300 seconds are counted, but a start at 19:25:05 gives an end at 21:10:00, which is 6295
// seconds later. A test can so tell whether a duration comes from the counters or from the two
// times.
ConnectionRecord connection(const QDate& day, QTime start, qint64 high, qint64 low, double cost) {
    ConnectionRecord record;
    // A fixed offset of one hour keeps the exported +01:00 the same in whatever zone the test
    // machine runs.
    record.start = QDateTime(day, start, QTimeZone(3600));
    record.end = record.start.addSecs(high + low - 5);
    record.highSeconds = high;
    record.lowSeconds = low;
    record.cost = cost;
    record.extended = true;
    return record;
}

TEST(ConnectionsTab, ListsTheChosenMonthsConnectionsAndTheOneStillOpen) {
    ensureApplication();
    // The expected cells have decimal commas and German dates, so the process-wide default is set
    // before the window exists.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir folder;
    const QString logPath = folder.filePath("connections.log");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(connectionLine(connection(QDate(2025, 11, 17), QTime(19, 25, 5), 1800, 4500, 13.44)) +
              connectionLine(connection(QDate(2025, 12, 2), QTime(9, 0, 5), 600, 0, 0.66)) +
              "broken\n");
    // Closing flushes the buffered lines to disk before the window reads the file.
    log.close();
    ConnectionRecord open = connection(QDate(2025, 12, 24), QTime(19, 0, 5), 0, 60, 0.45);

    FakeClock clock{QDateTime(QDate(2025, 12, 24), QTime(20, 0))};
    FakeDialogs dialogs;
    QString savedTo;
    // The save callback holds savedTo and folder by reference. Both are declared earlier, so they
    // outlive the window.
    HistoryWindow window(HistoryWindow::Services{
        .location = [] { return JournalLocation{QStringLiteral(TARVIO_FIXTURES)}; },
        .clock = clock,
        .dialogs = dialogs,
        .chooseSavePath = [&](const QString& name) { return savedTo = folder.filePath(name); },
        .connectionLog = [logPath] { return logPath; },
        .openConnection = [open] { return std::optional<ConnectionRecord>(open); }});
    // Both spies stand before show(), so a signal sent early is still counted.
    QSignalSpy connectionsShown(window.connections(), &ConnectionsView::connectionsShown);
    QSignalSpy historyShown(&window, &HistoryWindow::historyShown);
    window.show();
    // The log and the journals are read apart: the month is chosen once both are in.
    ASSERT_TRUE(connectionsShown.count() > 0 || connectionsShown.wait(10000));
    // The wait above runs the event loop, so this signal may have come already. wait() alone would
    // then hold out for a second one and time out.
    ASSERT_TRUE(historyShown.count() > 0 || historyShown.wait(10000));
    auto* views = window.findChild<QTabWidget*>("views");
    // The export further down writes the tab in front, so this one has to be current.
    views->setCurrentWidget(window.connections());
    EXPECT_EQ(views->tabText(views->currentIndex()), QStringLiteral("Co&nnections"));

    // The pointer is used again after the month changes, so the view has to refill this model and
    // not replace it.
    const QAbstractItemModel* rows = window.findChild<QTableView*>("connectionTable")->model();
    ASSERT_EQ(rows->rowCount(), 2) << "December: the logged one and the one still open";
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("02.12.25 09:00"));
    EXPECT_EQ(rows->index(0, 5).data().toString(), QStringLiteral("0,66\u00A0€"));
    EXPECT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("connected"));
    EXPECT_EQ(rows->index(1, 6).data().toString(), QStringLiteral("extended"));
    // isHidden() asks only about the label's own state, so the answer doesn't depend on its
    // parents being visible.
    EXPECT_FALSE(window.findChild<QLabel*>("connectionStatus")->isHidden())
        << "the broken line is named";

    auto* months = window.findChild<QTableView*>("monthList");
    months->setCurrentIndex(months->model()->index(1, 0)); // November
    ASSERT_EQ(rows->rowCount(), 1);
    // 1800 and 4500 seconds make 1:45:00, while end minus start would show 1:44:55.
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("1:45:00"));
    window.findChild<QPushButton*>("exportCsv")->click();
    EXPECT_TRUE(savedTo.endsWith("connections-2025-11.csv")) << qPrintable(savedTo);
    QFile saved(savedTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file keeps to decimal points and ISO times although the default locale is German.
    EXPECT_EQ(saved.readAll(), QByteArray("start,end,connect_time,high_time,low_time,cost,mode\r\n"
                                          "2025-11-17T19:25:05+01:00,2025-11-17T21:10:00+01:00,"
                                          "1:45:00,0:30:00,1:15:00,13.44,extended\r\n"));
    // The default locale belongs to the whole process and would colour the tests that run later.
    QLocale::setDefault(QLocale::c());
}

// A bill's month from the 20th: 20 November to 19 December.
TEST(ConnectionsTab, ShowsTheConnectionsOfTheBillsMonth) {
    ensureApplication();
    QTemporaryDir folder;
    const QString logPath = folder.filePath("connections.log");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // These lie around the cycle's first day: one three days before it, one five seconds into it
    // and one well inside. The second has 5 counted seconds, so its end equals its start.
    log.write(connectionLine(connection(QDate(2025, 11, 17), QTime(19, 25, 5), 1800, 4500, 13.44)) +
              connectionLine(connection(QDate(2025, 11, 20), QTime(0, 0, 5), 5, 0, 0.01)) +
              connectionLine(connection(QDate(2025, 12, 2), QTime(9, 0, 5), 600, 0, 0.66)));
    log.close();
    ConnectionsView view(QLocale::c());
    QSignalSpy shown(&view, &ConnectionsView::connectionsShown);
    view.reload(logPath, connection(QDate(2025, 12, 24), QTime(19, 0, 5), 0, 60, 0.45));
    // A plain wait() is enough only because the signal comes from the event loop, after reload()
    // has returned.
    ASSERT_TRUE(shown.wait(10000));
    const QAbstractItemModel* rows = view.findChild<QTableView*>("connectionTable")->model();
    EXPECT_EQ(rows->rowCount(), 4) << "no month chosen yet: all of them";

    // The rows are counted right after the call, so the filter has to work at once, without a
    // signal to wait for. The start decides: 17 November is too early and the open one, begun on
    // 24 December, too late.
    view.showCycle(BillingCycle{QDate(2025, 11, 20), QDate(2025, 12, 19)});
    EXPECT_EQ(rows->rowCount(), 2) << "begun on the 20th and on 2 December; not the open one";
}

} // namespace
