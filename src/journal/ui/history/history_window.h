#pragma once

#include "journal/cost_totals.h"
#include "journal/cycle_totals.h"
#include "journal/journal_history.h"
#include "journal/ui/history/history_module.h"
#include "platform/formats.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QStandardItemModel>
#include <QWidget>
#include <functional>

class ConnectionsView;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

// The cost history: the months of every journal with their totals, the chosen
// month's days as charts and its periods as a table, the chosen year's months,
// and the current month so far with its forecast. The shown rows can be saved
// as CSV or handed to the desktop's program for CSV files.
//
// The journals are read on a worker thread whenever the window is shown, so
// the window never waits on the disk; historyShown() says when the figures are
// in place.
class HistoryWindow : public CostHistoryWindow {
    Q_OBJECT
    // For those who hold the window by its base class only.
    Q_PROPERTY(bool reading READ isReading)
public:
    using Services = HistoryServices;

    explicit HistoryWindow(Services services, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    void open() override;
    // Reads the journals again; the window shows the figures when they are in.
    void reload();
    bool isReading() const;
    // The connection log is read beside the journals; connectionsShown() says
    // when its rows are in place.
    ConnectionsView* connections() const { return connectionsView_; }

    // The CSV of what the current tab shows.
    QByteArray shownRowsCsv() const;

signals:
    void historyShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void historyRead();
    void monthChosen();
    void exportClicked();
    void openInSpreadsheetClicked();

    void buildWidgets();
    void showMonthList();
    void showMonth(int year, int month);
    void showYear(int year);
    void showMonthToDate();
    QString cycleName(const BillingCycle& cycle) const;
    // The month chosen: from its billing day to the day before the next month's.
    BillingCycle shownCycle() const;
    void showUnreadableLines();
    bool saveCsv(const QString& path);
    QString shownRowsName() const;
    QString savePathFor(const QString& suggestedName);
    QList<QStandardItem*> totalsRow(const QString& label, const CostTotals& totals) const;

    Services services_;
    QLocale locale_;
    QFutureWatcher<JournalHistory> reading_;
    bool readAgain_ = false;
    JournalHistory history_;
    QList<MonthTotals> months_;
    int shownYear_ = 0;
    int shownMonth_ = 0;
    int billingDay_ = 1; // as info.ini held it when the journals were last read

    QStandardItemModel monthModel_;
    QStandardItemModel periodModel_;
    QTableView* monthList_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* monthToDateLabel_ = nullptr;
    QLabel* unreadableLabel_ = nullptr;
    QTabWidget* views_ = nullptr;
    QChartView* dayCostView_ = nullptr;
    QChartView* dayTimeView_ = nullptr;
    QChartView* yearView_ = nullptr;
    QTableView* periodTable_ = nullptr;
    ConnectionsView* connectionsView_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* spreadsheetButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};
