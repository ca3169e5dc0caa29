#include "app/tray_and_alerts.h"

#include "app/program_windows.h"
#include "meter/journal_month_to_date.h"
#include "meter/ui/main_window.h"
#include "meter/ui/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>
#include <utility>

TrayAndAlerts::TrayAndAlerts(ProgramWindows& windows, StateFile& alertMemory,
                             TrayAndAlertsSetup setup)
    : windows_(windows), window_(windows.mainWindow()), services_(windows.services()),
      budget_(readBudgetSettings(windows.settingsFile())), memory_(alertMemory),
      watch_(memory_, services_.formats), budgetAction_(new QAction(tr("&Budget…"), this)),
      menuSeparator_(new QAction(this)),
      notifications_(setup.bus ? *setup.bus : QDBusConnection::sessionBus()) {
    windowStillThere_ = &window_;
    warnings_ = std::move(setup.warnings);
    lastTotalSeconds_ = windows.meter().totalConnectSeconds;
    budgetAction_->setObjectName(QStringLiteral("budgetAction"));
    connect(budgetAction_, &QAction::triggered, this, [this] { budgetWindow().showLoaded(); });
    // The main window's right-click menu, apart from what is there already.
    menuSeparator_->setSeparator(true);
    window_.addAction(menuSeparator_);
    window_.addAction(budgetAction_);

    connectMainWindow();
    if (setup.trayHosts) {
        trayHosts_ = setup.trayHosts;
        connect(trayHosts_, &TrayHosts::changed, this, &TrayAndAlerts::trayHostsChanged);
        trayHostsChanged();
    } else if (setup.withTray) {
        makeTray();
    }
    if (!setup.journals)
        setup.journals = std::make_shared<JournalMonthToDate>(windows.settings().dataDirectory,
                                                              services_.dosPaths);
    watch_.setBillingDay(budget_.billingDay);
    readJournals(std::move(setup.journals));
    refreshTray();
}

TrayAndAlerts::~TrayAndAlerts() {
    delete budgetWindow_;
    if (windowStillThere_)
        for (QAction* entry : {menuSeparator_, budgetAction_})
            windowStillThere_->removeAction(entry);
    // Leaving never waits for a reader (a journal on a slow network drive):
    // one still at work holds all it needs and goes on its own, and is
    // deleted once it ends, or with the process.
    if (reader_) {
        disconnect(reader_, nullptr, this, nullptr);
        if (reader_->isFinished())
            delete reader_;
        else
            connect(reader_, &QThread::finished, reader_, &QObject::deleteLater);
    }
}

BudgetWindow& TrayAndAlerts::budgetWindow() {
    if (!budgetWindow_) {
        budgetWindow_ = new BudgetWindow(windows_.settingsFile(), services_.dialogs, &window_);
        connect(budgetWindow_, &BudgetWindow::budgetChanged, this, &TrayAndAlerts::budgetChanged);
    }
    return *budgetWindow_;
}

void TrayAndAlerts::makeTray() {
    tray_ = std::make_unique<TrayIcon>();
    TrayIcon* tray = tray_.get();
    // The buttons do the work, so a disabled button is a dead entry too.
    connect(tray, &TrayIcon::startChosen, &window_, &MainWindow::start);
    connect(tray, &TrayIcon::pauseChosen, &window_, &MainWindow::pauseOrResume);
    connect(tray, &TrayIcon::saveChosen, &window_, &MainWindow::save);
    connect(tray, &TrayIcon::exitChosen, &window_, &MainWindow::leave);
    connect(tray, &TrayIcon::showHideChosen, this, &TrayAndAlerts::showOrHideMainWindow);
    connect(tray, &TrayIcon::budgetChosen, budgetAction_, &QAction::trigger);
    // The cost history is what the main window's right-click menu opens.
    QAction* costHistory = windows_.costHistoryAction();
    tray->setHistoryAvailable(costHistory != nullptr);
    if (costHistory)
        connect(tray, &TrayIcon::historyChosen, costHistory, &QAction::trigger);
    connect(tray->menu(), &QMenu::aboutToShow, this, &TrayAndAlerts::refreshTray);
    notifications_.setFallback(
        [tray](const QString& title, const QString& text) { tray->showMessage(title, text); });
    tray->show();
}

// The icon is made only when a tray is there: Qt settles once, when it makes
// the first icon, which kind of tray it talks to. From then on Qt offers the
// icon to each tray of that kind that comes anew.
void TrayAndAlerts::trayHostsChanged() {
    if (tray_ || programEnded_ || !trayHosts_->present())
        return;
    makeTray();
    refreshTray();
}

void TrayAndAlerts::connectMainWindow() {
    // After a tick the period has changed first, so the month to date is up
    // to date when the connection is looked at.
    connect(&window_, &MainWindow::periodChanged, this, &TrayAndAlerts::periodChanged);
    connect(&window_, &MainWindow::tickDone, this, &TrayAndAlerts::tickDone);
    connect(&window_, &MainWindow::meteringChanged, this, &TrayAndAlerts::refreshTray);
    connect(&window_, &MainWindow::programEnded, this, [this] {
        programEnded_ = true;
        if (budgetWindow_)
            budgetWindow_->hide();
        if (tray_)
            tray_->icon()->hide();
    });
}

void TrayAndAlerts::readJournals(std::shared_ptr<MonthToDateSource> journals) {
    if (!journals)
        return;
    auto total = std::make_shared<MonthTotal>();
    reader_ = QThread::create([journals, total, day = today()] { *total = journals->read(day); });
    connect(reader_, &QThread::finished, this, [this, total] {
        reader_->deleteLater();
        watch_.journalsRead(*total);
        figuresChanged(today());
        emit journalsRead();
    });
    reader_->start(QThread::LowPriority);
}

void TrayAndAlerts::periodChanged() {
    dayOfChange_ = today();
    figuresChanged(dayOfChange_);
}

// The main window tells the period changed just before a tick ends.
void TrayAndAlerts::tickDone() {
    const qint64 counted = windows_.meter().totalConnectSeconds - lastTotalSeconds_;
    lastTotalSeconds_ = windows_.meter().totalConnectSeconds;
    const QDate changed = std::exchange(dayOfChange_, QDate());
    const QDate day = changed.isValid() ? changed : today();
    if (const std::optional<Alert> alert = watch_.afterTick(counted, budget_, day))
        notifyAll({*alert});
}

void TrayAndAlerts::figuresChanged(const QDate& day) {
    notifyAll(watch_.afterChange(windows_.meter(), windows_.settings(), budget_, day));
    refreshTrayFor(day);
}

void TrayAndAlerts::budgetChanged(const BudgetSettings& budget) {
    budget_ = budget;
    // The journals' days read at start span every cycle that may hold today.
    watch_.setBillingDay(budget_.billingDay);
    figuresChanged(today());
}

void TrayAndAlerts::showOrHideMainWindow() {
    if (window_.isVisible() && !window_.isMinimized()) {
        window_.hide();
    } else {
        window_.showNormal();
        window_.raise();
        window_.activateWindow();
    }
    refreshTray();
}

void TrayAndAlerts::notifyAll(const QList<Alert>& alerts) {
    for (const Alert& alert : alerts)
        notifications_.notify(alert.title, alert.text);
}

void TrayAndAlerts::refreshTray() {
    if (tray_)
        refreshTrayFor(today());
}

void TrayAndAlerts::refreshTrayFor(const QDate& day) {
    if (!tray_)
        return;
    const ProgramWindows& hub = windows_;
    const QString pauseCaption = window_.pauseOrResumeCaption();
    TrayFigures figures;
    figures.state = meteringStateOf(window_.isMetering(), window_.isPaused());
    figures.openPeriodCostText = hub.meter().totalCostText;
    figures.openPeriodSeconds = openPeriodOf(hub.meter(), hub.settings()).seconds;
    const MonthFigures month = watch_.monthToDate().figures(day);
    figures.monthToDate = month.monthToDate();
    figures.monthToDateSeconds = month.connectSeconds;
    figures.budgetHundredths = budget_.budgetHundredths;
    figures.daysLeft = month.billingCycle().daysLeft(day);
    if (warnings_)
        figures.warnings = warnings_();
    if (const qsizetype waiting = hub.meter().journal.waitingLines.size())
        figures.warnings << waitingLinesWarning(waiting, hub.settings().journalPath);
    tray_->showState(figures.state, trayToolTip(figures, services_.formats));
    tray_->setPauseText(pauseCaption);
    tray_->setMainWindowShown(window_.isVisible() && !window_.isMinimized());
}

QDate TrayAndAlerts::today() const {
    return services_.clock.now().date();
}
