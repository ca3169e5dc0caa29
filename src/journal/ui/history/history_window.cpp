/*
 * Shows the cost journals by billing month, with charts, tables and CSV export. Showing the window
 * starts a reading on a worker thread; its end refills the month list, and the list's selection
 * signal then fills the day, period and year views and passes the cycle on to the connections. The
 * views work from the history and billing day taken over when a reading ends, so they agree with
 * each other until the next one. A shown month of zero means that there is nothing to show or
 * export.
 */
#include "journal/ui/history/history_window.h"

#include "journal/history_report.h"
#include "journal/ui/history/connections_view.h"
#include "journal/ui/history/history_charts.h"
#include "platform/locale_formats.h"

#include <QChart>
#include <QChartView>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The values serve as tab positions, both when the tabs are inserted and when the current tab
// picks the CSV. A new tab needs its place here and in the insertion order alike.
enum Tab { DaysTab, PeriodsTab, YearTab, ConnectionsTab };

// The year and month behind a row are stored under these roles in its first cell, since the
// visible name is localized and may be a range of dates.
constexpr int yearRole = Qt::UserRole + 1;
constexpr int monthRole = Qt::UserRole + 2;

QStandardItem* textItem(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// The view does not own the model, which must outlive its use here. Setting the model also creates
// the selection model that buildWidgets connects to, so a later change of model would cut that
// connection.
QTableView* tableFor(QStandardItemModel* model, const QString& name, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // Tab moves on to the next control
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QChartView* chartView(const QString& name, QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    // Below this the axis labels of a month's days run into each other.
    view->setMinimumSize(380, 180);
    return view;
}

// Gives the view its new chart and frees the one it showed.
void replaceChart(QChartView* view, QChart* chart) {
    // Setting a new chart hands ownership of the old one back to the caller, so it has to be
    // fetched before the switch and deleted after it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

HistoryWindow::HistoryWindow(Services services, QWidget* parent)
    : CostHistoryWindow(parent), services_(std::move(services)), locale_(QLocale()) {
    setObjectName(QStringLiteral("History"));
    setWindowTitle(tr("Cost history"));
    buildWidgets();
    connect(&reading_, &QFutureWatcher<JournalHistory>::finished, this,
            &HistoryWindow::historyRead);
    resize(1200, 700);
}

// A reading still at work is not waited for: it holds copies of all it
// reads with, and its result goes nowhere.
HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildWidgets() {
    monthList_ = tableFor(&monthModel_, QStringLiteral("monthList"), this);
    periodTable_ = tableFor(&periodModel_, QStringLiteral("periodTable"), this);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("status"));
    monthToDateLabel_ = new QLabel(this);
    monthToDateLabel_->setObjectName(QStringLiteral("monthToDate"));
    unreadableLabel_ = new QLabel(this);
    unreadableLabel_->setObjectName(QStringLiteral("unreadableLines"));
    unreadableLabel_->setWordWrap(true);
    unreadableLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    dayCostView_ = chartView(QStringLiteral("dayCostChart"), this);
    dayTimeView_ = chartView(QStringLiteral("dayTimeChart"), this);
    yearView_ = chartView(QStringLiteral("yearChart"), this);
    // The two day charts share one tab, so they need a widget of their own to hold their layout.
    auto* days = new QWidget(this);
    auto* daysLayout = new QVBoxLayout(days);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->addWidget(dayCostView_);
    daysLayout->addWidget(dayTimeView_);

    views_ = new QTabWidget(this);
    views_->setObjectName(QStringLiteral("views"));
    // Inserted in the order of the enum: an index beyond the present count would only append, and
    // the positions would no longer match.
    views_->insertTab(DaysTab, days, tr("&Days"));
    views_->insertTab(PeriodsTab, periodTable_, tr("Pe&riods"));
    views_->insertTab(YearTab, yearView_, tr("&Year"));
    connectionsView_ = new ConnectionsView(locale_, this);
    views_->insertTab(ConnectionsTab, connectionsView_, tr("Co&nnections"));
    // Every tab shows whatever the width: the window's minimum, which tiling
    // window managers keep to, makes room for all of them.
    views_->setUsesScrollButtons(false);
    monthList_->setMinimumWidth(260);

    exportButton_ = new QPushButton(tr("&Export CSV…"), this);
    exportButton_->setObjectName(QStringLiteral("exportCsv"));
    spreadsheetButton_ = new QPushButton(tr("&Open in spreadsheet"), this);
    spreadsheetButton_->setObjectName(QStringLiteral("openInSpreadsheet"));
    closeButton_ = new QPushButton(tr("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("close"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(monthList_);
    splitter->addWidget(views_);
    // The tabs take the growth when the window is widened. The starting sizes add up to the 1200
    // pixels that the constructor asks for.
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({540, 660});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unreadableLabel_, 1);
    buttons->addWidget(exportButton_);
    buttons->addWidget(spreadsheetButton_);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(monthToDateLabel_);
    layout->addWidget(statusLabel_);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(monthList_, views_);
    setTabOrder(views_, exportButton_);
    setTabOrder(exportButton_, spreadsheetButton_);
    setTabOrder(spreadsheetButton_, closeButton_);

    // This signal is the only way the month's views get filled, whether the user picks a row or
    // showMonthList sets one.
    connect(monthList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HistoryWindow::monthChosen);
    connect(views_, &QTabWidget::currentChanged, this, [this] {
        exportButton_->setEnabled(shownMonth_ != 0);
        spreadsheetButton_->setEnabled(shownMonth_ != 0);
    });
    connect(exportButton_, &QPushButton::clicked, this, &HistoryWindow::exportClicked);
    connect(spreadsheetButton_, &QPushButton::clicked, this,
            &HistoryWindow::openInSpreadsheetClicked);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Stays off until showMonth has a month to export.
    exportButton_->setEnabled(false);
    spreadsheetButton_->setEnabled(false);
}

void HistoryWindow::open() {
    // A hidden window is read by showEvent when show() is called, so only a visible one needs the
    // reload here. The test must come before show(), or the first opening would ask for two
    // readings.
    if (isVisible())
        reload();
    show();
    raise();
    activateWindow();
}

void HistoryWindow::showEvent(QShowEvent* event) {
    CostHistoryWindow::showEvent(event);
    reload();
}

// Asks the services for everything on the calling thread and gives the worker copies, so that it
// touches neither the window nor the services. A request during a reading is only noted, and
// historyRead then starts again with fresh answers; several such requests end in one reading.
void HistoryWindow::reload() {
    if (reading_.isRunning()) {
        readAgain_ = true;
        return;
    }
    statusLabel_->setText(tr("Reading the cost journals…"));
    const JournalLocation location = services_.location();
    const QLocale locale = locale_;
    const QDate today = services_.clock.now().date();
    // The lines are joined with nothing added between them.
    const QByteArray unwritten = services_.unwrittenLines().join();
    connectionsView_->reload(services_.connectionLog(), services_.openConnection());
    reading_.setFuture(QtConcurrent::run([location, locale, today, unwritten] {
        JournalHistory read = readJournalHistory(location, locale, today);
        // Unwritten lines are added only to a history that could be read. Otherwise the result
        // keeps its error, and the window does not present a few lines from memory as the whole
        // history.
        if (read.isReadable() && !unwritten.isEmpty()) {
            readJournalBytes(unwritten, QStringLiteral("cost.tvc"), locale, today, read);
            read.journalFiles.removeLast(); // the lines in memory are no file of their own
            // The lines from memory were read after the journals, so the records are put in order
            // again.
            sortRecords(read);
        }
        return read;
    }));
}

bool HistoryWindow::isReading() const {
    return reading_.isRunning();
}

void HistoryWindow::historyRead() {
    // The finished reading is already out of date, so its result is not shown. Clearing the flag
    // before reload keeps this from repeating without end.
    if (readAgain_) {
        readAgain_ = false;
        reload();
        return;
    }
    history_ = reading_.result();
    // Taken once per reading: the month list, the charts and the CSV must all cut the records at
    // the same day, even if the setting changes while the window is open.
    billingDay_ = services_.billingDay();
    months_ = totalsByCycle(history_.records, billingDay_);
    if (!history_.isReadable())
        statusLabel_->setText(tr("The cost journals cannot be read: %1").arg(history_.error));
    else if (history_.records.isEmpty())
        statusLabel_->setText(tr("There are no cost periods in the journals yet."));
    else
        statusLabel_->clear();
    statusLabel_->setVisible(!statusLabel_->text().isEmpty());
    showMonthList();
    showMonthToDate();
    showUnreadableLines();
    emit historyShown();
}

void HistoryWindow::showMonthList() {
    // The shown month is remembered by year and month, not by row, because new months at the top
    // shift the rows.
    const int keptYear = shownYear_;
    const int keptMonth = shownMonth_;
    monthModel_.clear();
    monthModel_.setHorizontalHeaderLabels({tr("Month"), tr("Cost"), tr("Connect time"),
                                           tr("High cost time"), tr("Low cost time"),
                                           tr("Periods")});
    // The newest month first: that is the one most looked for.
    int chosenRow = 0;
    for (qsizetype i = months_.size() - 1; i >= 0; --i) {
        const MonthTotals& month = months_[i];
        const QString name =
            cycleName(billingCycleBeginningIn(month.year, month.month, billingDay_));
        QList<QStandardItem*> row = totalsRow(name, month.totals);
        row.front()->setData(month.year, yearRole);
        row.front()->setData(month.month, monthRole);
        // The row count before the append is the index this row will get. If the earlier month is
        // gone, row 0, the newest, stays chosen.
        if (month.year == keptYear && month.month == keptMonth)
            chosenRow = monthModel_.rowCount();
        monthModel_.appendRow(row);
    }
    if (monthModel_.rowCount() > 0) {
        // Clearing the model left no current row, so setting one counts as a change even when it
        // is the same row as before. The signal it sends runs monthChosen, which refreshes the
        // views.
        monthList_->setCurrentIndex(monthModel_.index(chosenRow, 0));
    } else {
        // With no month left no selection signal comes, so the views are emptied here by hand.
        // Empty charts take the place of the old ones because replaceChart deletes those.
        shownYear_ = shownMonth_ = 0;
        replaceChart(dayCostView_, new QChart);
        replaceChart(dayTimeView_, new QChart);
        replaceChart(yearView_, new QChart);
        periodModel_.clear();
        exportButton_->setEnabled(false);
        spreadsheetButton_->setEnabled(false);
    }
}

// The order of the cells must match the headers set in showMonthList. The caller adds the year and
// month to the first cell, and the model takes the items over.
QList<QStandardItem*> HistoryWindow::totalsRow(const QString& label,
                                               const CostTotals& totals) const {
    const LocaleFormats formats(locale_);
    return {textItem(label, Qt::AlignLeft),
            textItem(formats.currency(double(totals.costHundredths) / 100)),
            textItem(durationText(totals.connectSeconds())),
            textItem(durationText(totals.highSeconds)),
            textItem(durationText(totals.lowSeconds)),
            textItem(locale_.toString(totals.periods))};
}

void HistoryWindow::monthChosen() {
    const QModelIndex current = monthList_->currentIndex();
    // The signal also reports the loss of the current row, which leaves no month to show.
    if (!current.isValid())
        return;
    // The current cell may be in any column, while the year and month are stored only in column 0.
    const QModelIndex first = monthModel_.index(current.row(), 0);
    showMonth(first.data(yearRole).toInt(), first.data(monthRole).toInt());
}

// The month may be a cycle that begins in this calendar month and ends in the next. The same cycle
// cuts the charts, the period table and the connections, so that they cover the same days.
void HistoryWindow::showMonth(int year, int month) {
    shownMonth_ = month;
    const BillingCycle cycle = billingCycleBeginningIn(year, month, billingDay_);
    const QList<DayTotals> days = daysOfCycle(history_.records, cycle);
    replaceChart(dayCostView_, dayCostChart(days, locale_));
    replaceChart(dayTimeView_, dayTimeChart(days, locale_));

    const LocaleFormats formats(locale_);
    periodModel_.clear();
    periodModel_.setHorizontalHeaderLabels(
        {tr("Date"), tr("End time"), tr("High cost time"), tr("Low cost time"), tr("Cost")});
    for (const JournalRecord& period : recordsOfCycle(history_.records, cycle)) {
        // The end is kept as seconds since midnight and becomes a time of day for the locale:
        // 45000 shows as half past twelve.
        periodModel_.appendRow(
            {textItem(locale_.toString(period.date, QLocale::ShortFormat), Qt::AlignLeft),
             textItem(
                 locale_.toString(QTime(0, 0).addSecs(period.endSeconds), QLocale::ShortFormat)),
             textItem(durationText(period.highSeconds)), textItem(durationText(period.lowSeconds)),
             textItem(formats.currency(double(period.costHundredths) / 100))});
    }
    connectionsView_->showCycle(cycle);
    if (year != shownYear_)
        showYear(year);
    exportButton_->setEnabled(true);
    spreadsheetButton_->setEnabled(true);
}

// Also sets shownYear_, which shownCycle, the year's CSV and the file names rely on.
void HistoryWindow::showYear(int year) {
    shownYear_ = year;
    replaceChart(yearView_,
                 yearCostChart(cyclesOfYear(history_.records, year, billingDay_), locale_));
}

void HistoryWindow::showMonthToDate() {
    const QDate today = services_.clock.now().date();
    // The open period is today's: the meter closes it at every change of day.
    const CostTotals open = services_.openPeriod();
    // The open period joins this sum only; it is not added to the history, so the month list and
    // the charts leave it out. Its end second is given as 0 because it has not ended.
    const JournalRecord openPeriod{today, 0, open.highSeconds, open.lowSeconds,
                                   open.costHundredths};
    const CycleSummary summary = cycleToDate(history_.records, {openPeriod}, today, billingDay_);
    const LocaleFormats formats(locale_);
    // All values go in with one arg() call, so a percent sign in a formatted value is not taken
    // for a further place to fill.
    monthToDateLabel_->setText(
        tr("<b>%1 so far:</b> %2 in %3 of %4 days &nbsp; <b>Forecast for the month:</b> %5")
            .arg(cycleName(summary.cycle),
                 formats.currency(double(summary.soFar.costHundredths) / 100),
                 locale_.toString(summary.daysElapsed), locale_.toString(summary.cycle.days()),
                 formats.currency(double(summary.forecastHundredths) / 100)));
}

// Has a meaning only while a month is shown; shownRowsCsv checks that before it calls this.
BillingCycle HistoryWindow::shownCycle() const {
    return billingCycleBeginningIn(shownYear_, shownMonth_, billingDay_);
}

QString HistoryWindow::cycleName(const BillingCycle& cycle) const {
    const QDate& first = cycle.first;
    // A cycle from the first to the last day of a month is named like the month, such as April
    // 2024. One from 15 April to 14 May matches neither end and is shown as its two dates.
    if (first.day() == 1 && cycle.last.day() == cycle.last.daysInMonth())
        return QStringLiteral("%1 %2").arg(locale_.standaloneMonthName(first.month()),
                                           QString::number(first.year()));
    return QStringLiteral("%1 – %2").arg(locale_.toString(first, QLocale::ShortFormat),
                                         locale_.toString(cycle.last, QLocale::ShortFormat));
}

void HistoryWindow::showUnreadableLines() {
    const qsizetype count = history_.unreadableLines.size();
    unreadableLabel_->setVisible(count > 0);
    if (count == 0)
        return;
    unreadableLabel_->setText(
        count == 1 ? tr("1 journal line could not be read and is not counted.")
                   : tr("%1 journal lines could not be read and are not counted.").arg(count));
    // The label gives only the number; the details go into the tooltip to keep the button row
    // small.
    unreadableLabel_->setToolTip(unreadableSummary(history_));
}

// Built from the records and not from the visible cells, so formatted text never gets into the
// file. The current tab decides which rows; the day tab is the default case.
QByteArray HistoryWindow::shownRowsCsv() const {
    if (shownMonth_ == 0)
        return QByteArray();
    switch (views_->currentIndex()) {
    case PeriodsTab:
        return periodsCsv(recordsOfCycle(history_.records, shownCycle()));
    case YearTab:
        return monthsCsv(cyclesOfYear(history_.records, shownYear_, billingDay_));
    case ConnectionsTab:
        return connectionsView_->shownRowsCsv();
    default:
        return daysCsv(daysOfCycle(history_.records, shownCycle()));
    }
}

QString HistoryWindow::shownRowsName() const {
    // The month is padded to two digits, so March 2024 gives 2024-03 and the files sort by date.
    const QString month =
        QStringLiteral("%1-%2").arg(shownYear_).arg(shownMonth_, 2, 10, QChar(u'0'));
    switch (views_->currentIndex()) {
    case PeriodsTab:
        return QStringLiteral("cost-periods-%1.csv").arg(month);
    case YearTab:
        return QStringLiteral("cost-months-%1.csv").arg(shownYear_);
    case ConnectionsTab:
        return QStringLiteral("connections-%1.csv").arg(month);
    default:
        return QStringLiteral("cost-days-%1.csv").arg(month);
    }
}

// Tells the user about a failure itself, so callers need no message of their own. The steps run in
// order and stop at the first that fails: a short write is never committed.
bool HistoryWindow::saveCsv(const QString& path) {
    QSaveFile file(path);
    const QByteArray csv = shownRowsCsv();
    // Every step can fail (a full disk, a folder that went away); the old file
    // then stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        services_.dialogs.inform(tr("The CSV file %1 could not be written: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString()),
                                 QString(), UserDialogs::Icon::Stop);
        return false;
    }
    return true;
}

// An empty result means that the user gave up, and exportClicked then writes nothing.
QString HistoryWindow::savePathFor(const QString& suggestedName) {
    if (services_.chooseSavePath)
        return services_.chooseSavePath(suggestedName);
    return QFileDialog::getSaveFileName(
        this, tr("Export CSV"), QDir::home().filePath(suggestedName), tr("CSV files (*.csv)"));
}

void HistoryWindow::exportClicked() {
    if (shownMonth_ == 0)
        return;
    const QString path = savePathFor(shownRowsName());
    if (!path.isEmpty())
        saveCsv(path);
}

// Writes the current tab's rows to a fixed folder without asking for a place, then hands the file
// to the desktop. The name depends only on the tab and the month or year, so opening the same view
// again replaces the earlier file.
void HistoryWindow::openInSpreadsheetClicked() {
    if (shownMonth_ == 0)
        return;
    const QString folder =
        services_.spreadsheetFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                  QStringLiteral("/tarvio")
            : services_.spreadsheetFolder;
    // mkpath also succeeds when the folder exists already, so only a real failure ends here.
    if (!QDir().mkpath(folder)) {
        services_.dialogs.inform(tr("The folder %1 could not be made.").arg(folder), QString(),
                                 UserDialogs::Icon::Stop);
        return;
    }
    const QString path = QDir(folder).filePath(shownRowsName());
    // The file is opened only after it was saved in full. If saving failed, the user has been told
    // already, and this message is kept for a desktop that would not open the file.
    if (saveCsv(path) && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        services_.dialogs.inform(
            tr("No program is set up to open CSV files. The file is %1.").arg(path));
}
