#pragma once

#include "meter/tray_status.h"

#include <QObject>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

// The icon in the desktop's tray: it shows whether the meter counts, its
// tooltip gives the figures, and its menu offers the main window's own
// controls. It only says which entry was chosen; whoever wires it makes each
// do what the main window's control does.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a tray to show the icon in.
    static bool available();

    void show();
    void showState(MeteringState state, const QString& toolTip);
    // The pause entry reads as the main window's button does.
    void setPauseText(const QString& caption);
    void setMainWindowShown(bool shown);
    void setHistoryAvailable(bool available);
    void showMessage(const QString& title, const QString& text);

    QMenu* menu() const { return menu_; }
    QSystemTrayIcon* icon() const { return icon_; }

signals:
    void startChosen();
    void pauseChosen();
    void saveChosen();
    void showHideChosen();
    void historyChosen();
    void budgetChosen();
    void exitChosen();

private:
    QAction* addEntry(const char* objectName, const QString& text, void (TrayIcon::*chosen)());

    QMenu* const menu_;
    QSystemTrayIcon* const icon_;
    QAction* pauseEntry_ = nullptr;
    QAction* showHideEntry_ = nullptr;
    QAction* historyEntry_ = nullptr;
};

// The program icon with a dot for the metering state: green on, amber
// paused, grey off.
QIcon trayIconFor(MeteringState state);
