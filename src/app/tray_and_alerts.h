#pragma once

#include "meter/budget_watch.h"
#include "meter/month_to_date.h"
#include "platform/dbus/dbus_desktop_notifications.h"
#include "platform/platform_services.h"
#include "platform/state_file.h"
#include "platform/tray_hosts.h"
#include "settings/budget_settings.h"
#include "settings/ui/budget_window.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class MainWindow;
class ProgramWindows;
class QAction;
class QThread;
class TrayIcon;

// What the tray, the budget window and the alerts are given besides the main
// window. The defaults are the program's; the tests give their own.
struct TrayAndAlertsSetup {
    // The session bus where none is given.
    std::optional<QDBusConnection> bus;
    bool withTray = true;
    // Where given, the icon is made only once a tray is there (a panel that
    // starts after the program); without, it is made at once where withTray
    // holds.
    TrayHosts* trayHosts = nullptr;
    // The journals' recent days; by default read from the journals
    // of the data directory.
    std::shared_ptr<MonthToDateSource> journals;
    // Lines the tooltip adds while something puts costs at risk.
    std::function<QStringList()> warnings;
};

// The tray icon, the "Budget…" window and the budget and long-connection
// alerts, around the program's windows once the main window is shown. Every tray entry
// clicks the main window's own button, so it does exactly what the button
// does. The month to date is brought up to date after every tick and save,
// from the journals' total read once, off this thread.
class TrayAndAlerts : public QObject {
    Q_OBJECT
public:
    // alertMemory: where the alerts given are remembered across restarts.
    TrayAndAlerts(ProgramWindows& windows, StateFile& alertMemory, TrayAndAlertsSetup setup);
    ~TrayAndAlerts() override;

    TrayIcon* tray() const { return tray_.get(); }
    // Made when first asked for: a start without a look at the budget builds none.
    BudgetWindow& budgetWindow();
    QAction* budgetAction() const { return budgetAction_; }
    const BudgetWatch& watch() const { return watch_; }

signals:
    // The journals' total has been read and taken into the month to date.
    void journalsRead();

private:
    void makeTray();
    void trayHostsChanged();
    void connectMainWindow();
    void readJournals(std::shared_ptr<MonthToDateSource> journals);
    void periodChanged();
    void tickDone();
    void figuresChanged(const QDate& day);
    void budgetChanged(const BudgetSettings& budget);
    void showOrHideMainWindow();
    void notifyAll(const QList<Alert>& alerts);
    void refreshTray();
    void refreshTrayFor(const QDate& day);
    QDate today() const;

    ProgramWindows& windows_;
    MainWindow& window_;
    QPointer<MainWindow> windowStillThere_;
    const PlatformServices services_;
    BudgetSettings budget_;
    AlertMemory memory_;
    BudgetWatch watch_;
    // A dialog of the main window, so that it stays above it; whichever of
    // the two goes first takes it along.
    QPointer<BudgetWindow> budgetWindow_;
    QAction* budgetAction_;
    QAction* menuSeparator_;
    std::unique_ptr<TrayIcon> tray_;
    QPointer<TrayHosts> trayHosts_;
    bool programEnded_ = false;
    DbusDesktopNotifications notifications_;
    qint64 lastTotalSeconds_ = 0;
    // Read when the period changed: a tick's end comes straight after, and a
    // read of the local time costs a look at the time zone file.
    QDate dayOfChange_;
    QPointer<QThread> reader_;
    std::function<QStringList()> warnings_;
};
