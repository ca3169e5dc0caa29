#include "journal/ui/history/connections_view.h"

#include "journal/connection_report.h"
#include "platform/locale_formats.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QStandardItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

ConnectionsView::ConnectionsView(const QLocale& locale, QWidget* parent)
    : QWidget(parent), locale_(locale), table(new QTableView(this)), status(new QLabel(this)) {
    setObjectName(QStringLiteral("connections"));
    table->setObjectName(QStringLiteral("connectionTable"));
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    status->setObjectName(QStringLiteral("connectionStatus"));
    status->setWordWrap(true);
    status->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table, 1);
    layout->addWidget(status);
    setFocusProxy(table);
    connect(&reading, &QFutureWatcher<ConnectionLog>::finished, this, &ConnectionsView::logRead);
}

ConnectionsView::~ConnectionsView() {
    reading.waitForFinished();
}

void ConnectionsView::reload(const QString& logPath, const std::optional<ConnectionRecord>& now) {
    open = now;
    if (reading.isRunning()) {
        readAgain = true;
        pendingPath = logPath;
        return;
    }
    reading.setFuture(QtConcurrent::run([logPath] { return readConnectionLog(logPath); }));
}

bool ConnectionsView::isReading() const {
    return reading.isRunning();
}

void ConnectionsView::logRead() {
    if (readAgain) {
        readAgain = false;
        reload(pendingPath, open);
        return;
    }
    log = reading.result();
    showRows();
    emit connectionsShown();
}

void ConnectionsView::showMonth(int year, int month) {
    shownYear = year;
    shownMonth = month;
    showRows();
}

void ConnectionsView::showRows() {
    model.clear();
    model.setHorizontalHeaderLabels({tr("Start"), tr("End"), tr("Connect time"),
                                     tr("High cost time"), tr("Low cost time"), tr("Cost"),
                                     tr("Mode")});
    QList<ConnectionRecord> shown = connectionsOfMonth(log.connections, shownYear, shownMonth);
    const bool openShown = open && !connectionsOfMonth({*open}, shownYear, shownMonth).isEmpty();
    if (openShown)
        shown.append(*open);
    const LocaleFormats formats(locale_);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ConnectionRecord& connection = shown[i];
        const bool stillOpen = openShown && i == shown.size() - 1;
        model.appendRow(
            {cell(locale_.toString(connection.start, QLocale::ShortFormat), Qt::AlignLeft),
             cell(stillOpen ? tr("connected")
                            : locale_.toString(connection.end.time(), QLocale::ShortFormat)),
             cell(durationText(connection.connectSeconds())),
             cell(durationText(connection.highSeconds)), cell(durationText(connection.lowSeconds)),
             cell(formats.currency(double(costHundredthsOf(connection)) / 100)),
             cell(connectionModeName(connection), Qt::AlignLeft)});
    }
    QStringList notes;
    if (!log.error.isEmpty())
        notes << tr("The connection log cannot be read: %1").arg(log.error);
    if (const qsizetype count = log.unreadableLines.size(); count > 0)
        notes << (count == 1 ? tr("1 line of the connection log could not be read.")
                             : tr("%1 lines of the connection log could not be read.").arg(count));
    status->setText(notes.join(u' '));
    status->setVisible(!notes.isEmpty());
}

QByteArray ConnectionsView::shownRowsCsv() const {
    return connectionsCsv(connectionsOfMonth(log.connections, shownYear, shownMonth));
}
