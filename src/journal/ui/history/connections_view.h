#pragma once

#include "journal/connection_log.h"
#include "settings/billing_cycle.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QStandardItemModel>
#include <QWidget>
#include <optional>

class QLabel;
class QTableView;

// The history window's "Connections" tab: the connections begun in the
// chosen month, from the connection log, read on a worker thread, and the
// one the meter is counting now.
class ConnectionsView : public QWidget {
    Q_OBJECT
public:
    ConnectionsView(const QLocale& locale, QWidget* parent = nullptr);
    ~ConnectionsView() override;

    // Reads the log at the native path again; the tab shows it when it is in.
    void reload(const QString& logPath, const std::optional<ConnectionRecord>& open);
    bool isReading() const;
    // Until a bill's month is chosen, every connection shows.
    void showCycle(const BillingCycle& cycle);
    // The shown connections as CSV (the one not yet ended left out).
    QByteArray shownRowsCsv() const;

signals:
    void connectionsShown();

private:
    void logRead();
    void showRows();

    QLocale locale_;
    QFutureWatcher<ConnectionLog> reading_;
    bool readAgain_ = false;
    QString pendingPath_;
    ConnectionLog log_;
    std::optional<ConnectionRecord> open_;
    BillingCycle shownCycle_;
    QStandardItemModel model_;
    QTableView* table_ = nullptr;
    QLabel* status_ = nullptr;
};
