/*
 * Runs the history window over fixture journals and checks what a user would see: month totals,
 * the forecast, charts, exports and error texts. The fixture builds the window on fakes, shows it
 * and waits for historyShown before a test body starts, since the journals are read after show()
 * returns. Tests then steer it through its child widgets, found by object name, and through
 * savePath and billingDay, which the window's callbacks read anew at each call. Two tests at the
 * end build windows of their own, because they need other services.
 */
#include "fakes/fake_platform.h"
#include "fakes/qt_printers.h"
#include "fakes/widget_test_support.h"
#include "journal/ui/history/history_window.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the URLs the window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // In order of arrival, so a test can check both the number of URLs and their targets.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, so it has to stay a slot with this name and a
    // single QUrl argument.
    void openUrl(const QUrl& url) { opened.append(url); }
};

// The fixture journals: October 2025 written in a US locale, November with a
// broken line and a Latin-1 line, December in the current journal.
class HistoryWindowTest : public testing::Test {
protected:
    // The services are given by position, so their order here has to follow the struct's. The cost
    // callback's 200 is the 2,00 € still counting, which shows in the month so far but not in the
    // month list.
    void SetUp() override {
        ensureApplication();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        window = std::make_unique<HistoryWindow>(HistoryWindow::Services{
            [] { return JournalLocation{QStringLiteral(TARVIO_FIXTURES)}; }, clock, dialogs,
            [] {
                return CostTotals{200, 600, 0, 0};
            },
            [this](const QString& name) {
                // An empty answer plays the user who gives up the save dialog. Otherwise savePath
                // is a bare prefix: "days-" and the proposed name are joined without a separator.
                return savePath.isEmpty() ? QString() : savePath + name;
            },
            folder.filePath("spreadsheet"), [] { return QList<QByteArray>{}; },
            [this] { return billingDay; }});
        // Connected before show(), so the signal can't slip by. The wait needs it to come from the
        // event loop, not from inside show().
        QSignalSpy shown(window.get(), &HistoryWindow::historyShown);
        window->show();
        ASSERT_TRUE(shown.wait(10000));
    }
    void TearDown() override {
        // The window goes first, while the locale it was built under and the fakes it uses are
        // still there.
        window.reset();
        QLocale::setDefault(QLocale::c());
    }

    // A name that no table bears gives null, and the helpers below use the result unchecked, so a
    // renamed widget has to be renamed here too.
    QTableView* table(const char* name) const { return window->findChild<QTableView*>(name); }
    QString cell(const char* tableName, int row, int column) const {
        return table(tableName)->model()->index(row, column).data().toString();
    }
    QStringList row(const char* tableName, int rowNumber) const {
        QStringList cells;
        for (int column = 0; column < table(tableName)->model()->columnCount(); ++column)
            cells << cell(tableName, rowNumber, column);
        return cells;
    }
    // Looks only at the chart's first series. The result is null if that is no bar series or has
    // no such set, so a test can assert on it before reading values. In the stacked time chart set
    // 0 is the high time and set 1 the low time.
    QBarSet* barSet(const char* chartName, int set) const {
        const QChart* chart = window->findChild<QChartView*>(chartName)->chart();
        const auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
        return series ? series->barSets().value(set) : nullptr;
    }
    void click(const char* buttonName) const {
        window->findChild<QPushButton*>(buttonName)->click();
    }
    // A file that can't be opened reads as empty, which then fails the comparison with the
    // expected text.
    QByteArray fileText(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Row 1, because the list runs from the newest month and December is row 0. The tests read
    // tables and charts straight afterwards, so the window has to follow the selection at once.
    void chooseNovember() const {
        table("monthList")->setCurrentIndex(table("monthList")->model()->index(1, 0));
    }

    // This makes December the current month, with 24 of its 31 days begun.
    FakeClock clock{QDateTime(QDate(2025, 12, 24), QTime(20, 0))};
    FakeDialogs dialogs;
    QTemporaryDir folder;
    QString savePath;
    // With 1, the billing months are the calendar months. A change takes effect when the window
    // reads again, as after open().
    int billingDay = 1;
    // Declared last and so destroyed first, before the members its callbacks reach through this.
    std::unique_ptr<HistoryWindow> window;
};

// The columns are month, cost, connect time, high time, low time and number of periods. November's
// 41,44 is 26,88 + 13,44 + 0,00 + 1,12, and its 2:35 high and 1:25 low add up to 4:00.
TEST_F(HistoryWindowTest, ListsTheMonthsNewestFirstWithTheirTotals) {
    ASSERT_EQ(table("monthList")->model()->rowCount(), 3);
    EXPECT_EQ(row("monthList", 0),
              (QStringList{"Dezember 2025", "13,44\u00A0€", "4:00:00", "1:00:00", "3:00:00", "2"}));
    EXPECT_EQ(row("monthList", 1),
              (QStringList{"November 2025", "41,44\u00A0€", "4:00:00", "2:35:00", "1:25:00", "4"}));
    EXPECT_EQ(row("monthList", 2),
              (QStringList{"Oktober 2025", "4,71\u00A0€", "4:15:00", "1:45:00", "2:30:00", "3"}));
}

TEST_F(HistoryWindowTest, ShowsTheMonthSoFarWithTheOpenPeriodAndItsForecast) {
    // 13.44 written and 2.00 counting: 15.44 in 24 of 31 days, 19.94 at the end.
    const QString text = window->findChild<QLabel*>("monthToDate")->text();
    EXPECT_TRUE(text.contains(u"15,44\u00A0€")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"24 of 31 days")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"19,94\u00A0€")) << text.toStdString();
}

TEST_F(HistoryWindowTest, MonthsAndTheMonthSoFarBeginOnTheBillingDay) {
    billingDay = 15;
    // The first reading is over since SetUp, so this spy sees only the one that open() starts.
    QSignalSpy shown(window.get(), &HistoryWindow::historyShown);
    window->open();
    ASSERT_TRUE(shown.wait(10000));
    // 15 December to 14 January: 0,00 written on the 24th and 2,00 counting,
    // 10 of 31 days, 6,20 at its end.
    const QString text = window->findChild<QLabel*>("monthToDate")->text();
    EXPECT_TRUE(text.contains(u"15.12.25 – 14.01.26 so far:</b> 2,00\u00A0€ in 10 of 31 days"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"6,20\u00A0€")) << text.toStdString();

    // The months are the bills' too, read across the calendar months' journals.
    ASSERT_EQ(table("monthList")->model()->rowCount(), 4);
    EXPECT_EQ(row("monthList", 1), (QStringList{"15.11.25 – 14.12.25", "28,00\u00A0€", "3:00:00",
                                                "1:35:00", "1:25:00", "4"}));
    table("monthList")->setCurrentIndex(table("monthList")->model()->index(1, 0));
    EXPECT_EQ(table("periodTable")->model()->rowCount(), 4);
    EXPECT_EQ(barSet("dayCostChart", 0)->count(), 30) << "15 November to 14 December";
}

TEST_F(HistoryWindowTest, AChosenMonthShowsItsDaysPeriodsAndYear) {
    chooseNovember();
    QBarSet* cost = barSet("dayCostChart", 0);
    ASSERT_NE(cost, nullptr);
    ASSERT_EQ(cost->count(), 30);
    // Bars count from 0, so index 2 is the 3rd and index 16 the 17th. A day without periods still
    // has its bar, at zero.
    EXPECT_DOUBLE_EQ(cost->at(2), 26.88);
    EXPECT_DOUBLE_EQ(cost->at(16), 13.44);
    EXPECT_DOUBLE_EQ(cost->at(29), 1.12);
    EXPECT_DOUBLE_EQ(cost->at(0), 0);
    // High and low time stacked, in hours: the 17th had 0:30 high and 1:25 low.
    EXPECT_DOUBLE_EQ(barSet("dayTimeChart", 0)->at(16), 0.5);
    // Two periods ended on the 17th, with 1:15 and 0:10 of low time: 5100 seconds, about 1.42
    // hours.
    EXPECT_DOUBLE_EQ(barSet("dayTimeChart", 1)->at(16), 5100.0 / 3600);

    ASSERT_EQ(table("periodTable")->model()->rowCount(), 4);
    // The table cuts the end time to the minute; the export below keeps its seconds, 21:10:05.
    EXPECT_EQ(row("periodTable", 1),
              (QStringList{"17.11.25", "21:10", "0:30:00", "1:15:00", "13,44\u00A0€"}));

    // One bar for each month of the chosen month's year, with January at 0, so October is 9.
    QBarSet* year = barSet("yearChart", 0);
    ASSERT_EQ(year->count(), 12);
    EXPECT_DOUBLE_EQ(year->at(9), 4.71);
    EXPECT_DOUBLE_EQ(year->at(10), 41.44);
    EXPECT_DOUBLE_EQ(year->at(11), 13.44);
}

// December is current after loading, so the first Down reaches November with 4 periods and the
// second October with 3. The differing counts show that the period table followed.
TEST_F(HistoryWindowTest, TheKeyboardMovesThroughTheMonths) {
    table("monthList")->setFocus();
    QTest::keyClick(table("monthList"), Qt::Key_Down);
    EXPECT_EQ(table("periodTable")->model()->rowCount(), 4);
    QTest::keyClick(table("monthList"), Qt::Key_Down);
    EXPECT_EQ(table("periodTable")->model()->rowCount(), 3);
}

TEST_F(HistoryWindowTest, SaysWhichLinesCouldNotBeRead) {
    const QLabel* unreadable = window->findChild<QLabel*>("unreadableLines");
    EXPECT_FALSE(unreadable->isHidden());
    EXPECT_EQ(unreadable->text(),
              QStringLiteral("1 journal line could not be read and is not counted."));
    // The label gives only the count; file and line stand in the tooltip.
    EXPECT_TRUE(unreadable->toolTip().contains(u"cost1225.tvc, line 4"))
        << unreadable->toolTip().toStdString();
}

TEST_F(HistoryWindowTest, ExportsTheRowsOfTheShownTab) {
    chooseNovember();
    savePath = folder.filePath("days-");
    click("exportCsv");
    // The line breaks at both ends make sure that this is a whole row and not part of a longer
    // one.
    EXPECT_TRUE(fileText(folder.filePath("days-cost-days-2025-11.csv"))
                    .contains("\r\n2025-11-03,26.88,2:00:00,2:00:00,0:00:00,1\r\n"));

    window->findChild<QTabWidget*>("views")->setCurrentIndex(1);
    savePath = folder.filePath("periods-");
    click("exportCsv");
    // Compared whole, so order, header and line ends count as well. The 17th keeps its two rows
    // here, where the day export would add them up.
    EXPECT_EQ(fileText(folder.filePath("periods-cost-periods-2025-11.csv")),
              QByteArray("date,end_time,high_time,low_time,cost\r\n"
                         "2025-11-03,23:59:59,2:00:00,0:00:00,26.88\r\n"
                         "2025-11-17,21:10:05,0:30:00,1:15:00,13.44\r\n"
                         "2025-11-17,23:59:59,0:00:00,0:10:00,0.00\r\n"
                         "2025-11-30,23:59:59,0:05:00,0:00:00,1.12\r\n"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(HistoryWindowTest, AFailedExportIsReportedAndAGivenUpOneWritesNothing) {
    // Nothing creates this directory, so opening the file for writing fails.
    savePath = folder.filePath("no-such-folder/");
    click("exportCsv");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.front().contains(u"could not be written"));
    savePath.clear();
    click("exportCsv");
    // Still the one message from before: giving up the dialog is not an error to report.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(HistoryWindowTest, OpensTheShownRowsInTheDesktopsProgramForCsv) {
    UrlCatcher desktop;
    // While this handler is set, file URLs go to the catcher and no real program starts. It
    // applies to the whole process, so it is taken back right after the click, before desktop goes
    // out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "openUrl");
    click("openInSpreadsheet");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString path = desktop.opened.front().toLocalFile();
    // The test never creates the spreadsheet folder, so the window has to. December is in the name
    // because no other month was chosen.
    EXPECT_EQ(path, folder.filePath("spreadsheet/cost-days-2025-12.csv"));
    EXPECT_TRUE(fileText(path).startsWith("date,cost,connect_time"));
}

TEST(HistoryWindow, CountsTheLinesTheJournalHasNotTakenYet) {
    ensureApplication();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FakeClock clock{QDateTime(QDate(2025, 12, 24), QTime(20, 0))};
    FakeDialogs dialogs;
    // Worth 2,00 and dated in December, it lifts that month from 13,44 to 15,44 and from 2 periods
    // to 3, although no journal file holds it.
    const QByteArray refusedLine = "24.12.25\t20:00:00\t00:00:00\t01:00:00\t2,00 €\r\n";
    HistoryWindow window(HistoryWindow::Services{
        .location = [] { return JournalLocation{QStringLiteral(TARVIO_FIXTURES)}; },
        .clock = clock,
        .dialogs = dialogs,
        .unwrittenLines = [refusedLine] { return QList<QByteArray>{refusedLine}; }});
    QSignalSpy shown(&window, &HistoryWindow::historyShown);
    window.show();
    ASSERT_TRUE(shown.wait(10000));
    const QAbstractItemModel* months = window.findChild<QTableView*>("monthList")->model();
    EXPECT_EQ(months->index(0, 1).data().toString(), QStringLiteral("15,44\u00A0€"));
    EXPECT_EQ(months->index(0, 5).data().toString(), QStringLiteral("3"));
    QLocale::setDefault(QLocale::c());
}

TEST(HistoryWindow, AMissingDataDirectoryIsSaidInTheWindow) {
    ensureApplication();
    FakeClock clock;
    FakeDialogs dialogs;
    HistoryWindow window(HistoryWindow::Services{
        [] { return JournalLocation{QStringLiteral("/no/such/dir/")}; }, clock, dialogs});
    QSignalSpy shown(&window, &HistoryWindow::historyShown);
    window.show();
    // historyShown has to come after a failed reading too, or this wait would time out.
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_TRUE(window.findChild<QLabel*>("status")->text().contains(u"does not exist"));
    EXPECT_EQ(window.findChild<QTableView*>("monthList")->model()->rowCount(), 0);
    // With no month there are no rows to write.
    EXPECT_FALSE(window.findChild<QPushButton*>("exportCsv")->isEnabled());
}

} // namespace

#include "history_window_test.moc"
