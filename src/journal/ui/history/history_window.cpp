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

enum Tab { DaysTab, PeriodsTab, YearTab, ConnectionsTab };

constexpr int yearRole = Qt::UserRole + 1;
constexpr int monthRole = Qt::UserRole + 2;

QStandardItem* textItem(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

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
    connect(&reading, &QFutureWatcher<JournalHistory>::finished, this, &HistoryWindow::historyRead);
    resize(1200, 700);
}

// A reading still at work is not waited for: it holds copies of all it
// reads with, and its result goes nowhere.
HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildWidgets() {
    monthList = tableFor(&monthModel, QStringLiteral("monthList"), this);
    periodTable = tableFor(&periodModel, QStringLiteral("periodTable"), this);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("status"));
    monthToDateLabel = new QLabel(this);
    monthToDateLabel->setObjectName(QStringLiteral("monthToDate"));
    unreadableLabel = new QLabel(this);
    unreadableLabel->setObjectName(QStringLiteral("unreadableLines"));
    unreadableLabel->setWordWrap(true);
    unreadableLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    dayCostView = chartView(QStringLiteral("dayCostChart"), this);
    dayTimeView = chartView(QStringLiteral("dayTimeChart"), this);
    yearView = chartView(QStringLiteral("yearChart"), this);
    auto* days = new QWidget(this);
    auto* daysLayout = new QVBoxLayout(days);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->addWidget(dayCostView);
    daysLayout->addWidget(dayTimeView);

    views = new QTabWidget(this);
    views->setObjectName(QStringLiteral("views"));
    views->insertTab(DaysTab, days, tr("&Days"));
    views->insertTab(PeriodsTab, periodTable, tr("Pe&riods"));
    views->insertTab(YearTab, yearView, tr("&Year"));
    connectionsView = new ConnectionsView(locale_, this);
    views->insertTab(ConnectionsTab, connectionsView, tr("Co&nnections"));
    // Every tab shows whatever the width: the window's minimum, which tiling
    // window managers keep to, makes room for all of them.
    views->setUsesScrollButtons(false);
    monthList->setMinimumWidth(260);

    exportButton = new QPushButton(tr("&Export CSV…"), this);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    spreadsheetButton = new QPushButton(tr("&Open in spreadsheet"), this);
    spreadsheetButton->setObjectName(QStringLiteral("openInSpreadsheet"));
    closeButton = new QPushButton(tr("&Close"), this);
    closeButton->setObjectName(QStringLiteral("close"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(monthList);
    splitter->addWidget(views);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({540, 660});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unreadableLabel, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(spreadsheetButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(monthToDateLabel);
    layout->addWidget(statusLabel);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    setTabOrder(monthList, views);
    setTabOrder(views, exportButton);
    setTabOrder(exportButton, spreadsheetButton);
    setTabOrder(spreadsheetButton, closeButton);

    connect(monthList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HistoryWindow::monthChosen);
    connect(views, &QTabWidget::currentChanged, this, [this] {
        exportButton->setEnabled(shownMonth != 0);
        spreadsheetButton->setEnabled(shownMonth != 0);
    });
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportClicked);
    connect(spreadsheetButton, &QPushButton::clicked, this,
            &HistoryWindow::openInSpreadsheetClicked);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    exportButton->setEnabled(false);
    spreadsheetButton->setEnabled(false);
}

void HistoryWindow::open() {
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

void HistoryWindow::reload() {
    if (reading.isRunning()) {
        readAgain = true;
        return;
    }
    statusLabel->setText(tr("Reading the cost journals…"));
    const JournalLocation location = services_.location();
    const QLocale locale = locale_;
    const QDate today = services_.clock.now().date();
    const QByteArray unwritten = services_.unwrittenLines().join();
    connectionsView->reload(services_.connectionLog(), services_.openConnection());
    reading.setFuture(QtConcurrent::run([location, locale, today, unwritten] {
        JournalHistory read = readJournalHistory(location, locale, today);
        if (read.isReadable() && !unwritten.isEmpty()) {
            readJournalBytes(unwritten, QStringLiteral("cost.tvc"), locale, today, read);
            read.journalFiles.removeLast(); // the lines in memory are no file of their own
            sortRecords(read);
        }
        return read;
    }));
}

bool HistoryWindow::isReading() const {
    return reading.isRunning();
}

void HistoryWindow::historyRead() {
    if (readAgain) {
        readAgain = false;
        reload();
        return;
    }
    history = reading.result();
    billingDay_ = services_.billingDay();
    months = totalsByCycle(history.records, billingDay_);
    if (!history.isReadable())
        statusLabel->setText(tr("The cost journals cannot be read: %1").arg(history.error));
    else if (history.records.isEmpty())
        statusLabel->setText(tr("There are no cost periods in the journals yet."));
    else
        statusLabel->clear();
    statusLabel->setVisible(!statusLabel->text().isEmpty());
    showMonthList();
    showMonthToDate();
    showUnreadableLines();
    emit historyShown();
}

void HistoryWindow::showMonthList() {
    const int keptYear = shownYear;
    const int keptMonth = shownMonth;
    monthModel.clear();
    monthModel.setHorizontalHeaderLabels({tr("Month"), tr("Cost"), tr("Connect time"),
                                          tr("High cost time"), tr("Low cost time"),
                                          tr("Periods")});
    // The newest month first: that is the one most looked for.
    int chosenRow = 0;
    for (qsizetype i = months.size() - 1; i >= 0; --i) {
        const MonthTotals& month = months[i];
        const QString name =
            cycleName(billingCycleBeginningIn(month.year, month.month, billingDay_));
        QList<QStandardItem*> row = totalsRow(name, month.totals);
        row.front()->setData(month.year, yearRole);
        row.front()->setData(month.month, monthRole);
        if (month.year == keptYear && month.month == keptMonth)
            chosenRow = monthModel.rowCount();
        monthModel.appendRow(row);
    }
    if (monthModel.rowCount() > 0) {
        monthList->setCurrentIndex(monthModel.index(chosenRow, 0));
    } else {
        shownYear = shownMonth = 0;
        replaceChart(dayCostView, new QChart);
        replaceChart(dayTimeView, new QChart);
        replaceChart(yearView, new QChart);
        periodModel.clear();
        exportButton->setEnabled(false);
        spreadsheetButton->setEnabled(false);
    }
}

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
    const QModelIndex current = monthList->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex first = monthModel.index(current.row(), 0);
    showMonth(first.data(yearRole).toInt(), first.data(monthRole).toInt());
}

void HistoryWindow::showMonth(int year, int month) {
    shownMonth = month;
    const BillingCycle cycle = billingCycleBeginningIn(year, month, billingDay_);
    const QList<DayTotals> days = daysOfCycle(history.records, cycle);
    replaceChart(dayCostView, dayCostChart(days, locale_));
    replaceChart(dayTimeView, dayTimeChart(days, locale_));

    const LocaleFormats formats(locale_);
    periodModel.clear();
    periodModel.setHorizontalHeaderLabels(
        {tr("Date"), tr("End time"), tr("High cost time"), tr("Low cost time"), tr("Cost")});
    for (const JournalRecord& period : recordsOfCycle(history.records, cycle)) {
        periodModel.appendRow(
            {textItem(locale_.toString(period.date, QLocale::ShortFormat), Qt::AlignLeft),
             textItem(
                 locale_.toString(QTime(0, 0).addSecs(period.endSeconds), QLocale::ShortFormat)),
             textItem(durationText(period.highSeconds)), textItem(durationText(period.lowSeconds)),
             textItem(formats.currency(double(period.costHundredths) / 100))});
    }
    connectionsView->showMonth(year, month);
    if (year != shownYear)
        showYear(year);
    exportButton->setEnabled(true);
    spreadsheetButton->setEnabled(true);
}

void HistoryWindow::showYear(int year) {
    shownYear = year;
    replaceChart(yearView,
                 yearCostChart(cyclesOfYear(history.records, year, billingDay_), locale_));
}

void HistoryWindow::showMonthToDate() {
    const QDate today = services_.clock.now().date();
    // The open period is today's: the meter closes it at every change of day.
    const CostTotals open = services_.openPeriod();
    const JournalRecord openPeriod{today, 0, open.highSeconds, open.lowSeconds,
                                   open.costHundredths};
    const CycleSummary summary = cycleToDate(history.records, {openPeriod}, today, billingDay_);
    const LocaleFormats formats(locale_);
    monthToDateLabel->setText(
        tr("<b>%1 so far:</b> %2 in %3 of %4 days &nbsp; <b>Forecast for the month:</b> %5")
            .arg(cycleName(summary.cycle),
                 formats.currency(double(summary.soFar.costHundredths) / 100),
                 locale_.toString(summary.daysElapsed), locale_.toString(summary.cycle.days()),
                 formats.currency(double(summary.forecastHundredths) / 100)));
}

BillingCycle HistoryWindow::shownCycle() const {
    return billingCycleBeginningIn(shownYear, shownMonth, billingDay_);
}

QString HistoryWindow::cycleName(const BillingCycle& cycle) const {
    const QDate& first = cycle.first;
    if (first.day() == 1 && cycle.last.day() == cycle.last.daysInMonth())
        return QStringLiteral("%1 %2").arg(locale_.standaloneMonthName(first.month()),
                                           QString::number(first.year()));
    return QStringLiteral("%1 – %2").arg(locale_.toString(first, QLocale::ShortFormat),
                                         locale_.toString(cycle.last, QLocale::ShortFormat));
}

void HistoryWindow::showUnreadableLines() {
    const qsizetype count = history.unreadableLines.size();
    unreadableLabel->setVisible(count > 0);
    if (count == 0)
        return;
    unreadableLabel->setText(
        count == 1 ? tr("1 journal line could not be read and is not counted.")
                   : tr("%1 journal lines could not be read and are not counted.").arg(count));
    unreadableLabel->setToolTip(unreadableSummary(history));
}

QByteArray HistoryWindow::shownRowsCsv() const {
    if (shownMonth == 0)
        return QByteArray();
    switch (views->currentIndex()) {
    case PeriodsTab:
        return periodsCsv(recordsOfCycle(history.records, shownCycle()));
    case YearTab:
        return monthsCsv(cyclesOfYear(history.records, shownYear, billingDay_));
    case ConnectionsTab:
        return connectionsView->shownRowsCsv();
    default:
        return daysCsv(daysOfCycle(history.records, shownCycle()));
    }
}

QString HistoryWindow::shownRowsName() const {
    const QString month =
        QStringLiteral("%1-%2").arg(shownYear).arg(shownMonth, 2, 10, QChar(u'0'));
    switch (views->currentIndex()) {
    case PeriodsTab:
        return QStringLiteral("cost-periods-%1.csv").arg(month);
    case YearTab:
        return QStringLiteral("cost-months-%1.csv").arg(shownYear);
    case ConnectionsTab:
        return QStringLiteral("connections-%1.csv").arg(month);
    default:
        return QStringLiteral("cost-days-%1.csv").arg(month);
    }
}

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

QString HistoryWindow::savePathFor(const QString& suggestedName) {
    if (services_.chooseSavePath)
        return services_.chooseSavePath(suggestedName);
    return QFileDialog::getSaveFileName(
        this, tr("Export CSV"), QDir::home().filePath(suggestedName), tr("CSV files (*.csv)"));
}

void HistoryWindow::exportClicked() {
    if (shownMonth == 0)
        return;
    const QString path = savePathFor(shownRowsName());
    if (!path.isEmpty())
        saveCsv(path);
}

void HistoryWindow::openInSpreadsheetClicked() {
    if (shownMonth == 0)
        return;
    const QString folder =
        services_.spreadsheetFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                  QStringLiteral("/tarvio")
            : services_.spreadsheetFolder;
    if (!QDir().mkpath(folder)) {
        services_.dialogs.inform(tr("The folder %1 could not be made.").arg(folder), QString(),
                                 UserDialogs::Icon::Stop);
        return;
    }
    const QString path = QDir(folder).filePath(shownRowsName());
    if (saveCsv(path) && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        services_.dialogs.inform(
            tr("No program is set up to open CSV files. The file is %1.").arg(path));
}
