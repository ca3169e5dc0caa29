/*
 * Reads the connection log on a worker thread and lists the connections of one billing cycle, with
 * the still open connection last. A reload starts the read, the watcher's finished signal brings
 * the result back to this object's thread, and the table is filled from it there. A change of
 * cycle refills the table from the log already held, without reading again. At most one read runs
 * at a time; requests that come meanwhile are folded into a single further read.
 */
#include "journal/ui/history/connections_view.h"

#include "journal/connection_report.h"
#include "platform/locale_formats.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The model takes ownership of the item once its row is appended. Numbers and times keep the
// default right alignment; the start and the mode ask for the left.
QStandardItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

ConnectionsView::ConnectionsView(const QLocale& locale, QWidget* parent)
    : QWidget(parent), locale_(locale), table_(new QTableView(this)), status_(new QLabel(this)) {
    setObjectName(QStringLiteral("connections"));
    table_->setObjectName(QStringLiteral("connectionTable"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    status_->setObjectName(QStringLiteral("connectionStatus"));
    status_->setWordWrap(true);
    status_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    setFocusProxy(table_);
    connect(&reading_, &QFutureWatcher<ConnectionLog>::finished, this, &ConnectionsView::logRead);
}

// Blocks until a read under way has ended, so destroying the view can take as long as reading the
// log.
ConnectionsView::~ConnectionsView() {
    reading_.waitForFinished();
}

void ConnectionsView::reload(const QString& logPath, const std::optional<ConnectionRecord>& now) {
    open_ = now;
    // Only the newest path is kept while a read runs: three calls during one read lead to one more
    // read, of the last path.
    if (reading_.isRunning()) {
        readAgain_ = true;
        pendingPath_ = logPath;
        return;
    }
    // The worker gets its own copy of the path and touches no member.
    reading_.setFuture(QtConcurrent::run([logPath] { return readConnectionLog(logPath); }));
}

bool ConnectionsView::isReading() const {
    return reading_.isRunning();
}

void ConnectionsView::logRead() {
    // The result is dropped here because a newer request is waiting. The flag is cleared before
    // reload, or every finished read would start another.
    if (readAgain_) {
        readAgain_ = false;
        reload(pendingPath_, open_);
        return;
    }
    log_ = reading_.result();
    showRows();
    emit connectionsShown();
}

void ConnectionsView::showCycle(const BillingCycle& cycle) {
    shownCycle_ = cycle;
    showRows();
}

void ConnectionsView::showRows() {
    model_.clear();
    model_.setHorizontalHeaderLabels({tr("Start"), tr("End"), tr("Connect time"),
                                      tr("High cost time"), tr("Low cost time"), tr("Cost"),
                                      tr("Mode")});
    QList<ConnectionRecord> shown = connectionsWithin(log_.connections, shownCycle_);
    // The open connection passes the same cycle filter as the logged ones, so it stays out of a
    // month it did not begin in.
    const bool openShown = open_ && !connectionsWithin({*open_}, shownCycle_).isEmpty();
    if (openShown)
        shown.append(*open_);
    const LocaleFormats formats(locale_);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ConnectionRecord& connection = shown[i];
        // The open connection was appended last, so only the last row can be it; its end is shown
        // as a word instead of a time.
        const bool stillOpen = openShown && i == shown.size() - 1;
        model_.appendRow(
            {cell(locale_.toString(connection.start, QLocale::ShortFormat), Qt::AlignLeft),
             cell(stillOpen ? tr("connected")
                            : locale_.toString(connection.end.time(), QLocale::ShortFormat)),
             cell(durationText(connection.connectSeconds())),
             cell(durationText(connection.highSeconds)), cell(durationText(connection.lowSeconds)),
             cell(formats.currency(double(costHundredthsOf(connection)) / 100)),
             cell(connectionModeName(connection), Qt::AlignLeft)});
    }
    QStringList notes;
    if (!log_.error.isEmpty())
        notes << tr("The connection log cannot be read: %1").arg(log_.error);
    if (const qsizetype count = log_.unreadableLines.size(); count > 0)
        notes << (count == 1 ? tr("1 line of the connection log could not be read.")
                             : tr("%1 lines of the connection log could not be read.").arg(count));
    status_->setText(notes.join(u' '));
    status_->setVisible(!notes.isEmpty());
}

// Filters the log afresh rather than reading the table, which holds formatted text and the open
// connection too.
QByteArray ConnectionsView::shownRowsCsv() const {
    return connectionsCsv(connectionsWithin(log_.connections, shownCycle_));
}
