/*
 * Keeps a tray icon and its menu in step with what the caller reports, and turns the user's
 * choices into signals. The constructor builds the entries first, then hangs the menu on the icon
 * and gives it the Off picture. After that the caller pushes each change of state, caption or
 * visibility; nothing here asks the meter.
 */
#include "meter/ui/tray_icon.h"

#include "layouts/forms/program_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

QIcon trayIconFor(MeteringState state) {
    constexpr int size = 32;
    QPixmap pixmap = programIcon().pixmap(size, size);
    // Grey stands unless the state is On or Paused.
    QColor dot(0x9e, 0x9e, 0x9e);
    if (state == MeteringState::On)
        dot = QColor(0x1e, 0xa0, 0x32);
    else if (state == MeteringState::Paused)
        dot = QColor(0xf0, 0x9a, 0x00);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(dot);
    // The dot spans 17 to 30 in both directions of the 32-pixel picture, which leaves room for the
    // outer half of its outline.
    painter.drawEllipse(QRectF(size - 15, size - 15, 13, 13));
    return QIcon(pixmap);
}

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), menu_(new QMenu), icon_(new QSystemTrayIcon(this)) {
    addEntry("startEntry", tr("&Start"), &TrayIcon::startChosen);
    pauseEntry_ = addEntry("pauseEntry", tr("&Pause"), &TrayIcon::pauseChosen);
    addEntry("saveEntry", tr("Sa&ve"), &TrayIcon::saveChosen);
    menu_->addSeparator();
    showHideEntry_ = addEntry("showHideEntry", tr("&Hide Tarvio"), &TrayIcon::showHideChosen);
    historyEntry_ = addEntry("historyEntry", tr("Cost &history…"), &TrayIcon::historyChosen);
    addEntry("budgetEntry", tr("&Budget…"), &TrayIcon::budgetChosen);
    menu_->addSeparator();
    addEntry("exitEntry", tr("&Exit"), &TrayIcon::exitChosen);

    icon_->setContextMenu(menu_);
    showState(MeteringState::Off, QStringLiteral("Tarvio"));
    // A click on the icon itself shows or hides the main window.
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Other reasons are passed over, so a right click that opens the menu does not
                // also show or hide the window.
                if (why == QSystemTrayIcon::Trigger)
                    emit showHideChosen();
            });
}

// The menu has no parent widget to take it along.
TrayIcon::~TrayIcon() {
    delete menu_;
}

bool TrayIcon::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() {
    icon_->show();
}

// The signal to emit comes in as a member pointer, and triggered is connected straight to it; its
// checked argument is dropped. The menu owns the entry, so the pointers kept in the fields last as
// long as the menu.
QAction* TrayIcon::addEntry(const char* objectName, const QString& text,
                            void (TrayIcon::*chosen)()) {
    QAction* entry = menu_->addAction(text);
    entry->setObjectName(QString::fromLatin1(objectName));
    connect(entry, &QAction::triggered, this, chosen);
    return entry;
}

void TrayIcon::showState(MeteringState state, const QString& toolTip) {
    icon_->setIcon(trayIconFor(state));
    icon_->setToolTip(toolTip);
}

void TrayIcon::setPauseText(const QString& caption) {
    pauseEntry_->setText(caption);
}

void TrayIcon::setMainWindowShown(bool shown) {
    // The caption names what the choice will do, not the present state.
    showHideEntry_->setText(shown ? tr("&Hide Tarvio") : tr("S&how Tarvio"));
}

void TrayIcon::setHistoryAvailable(bool available) {
    historyEntry_->setVisible(available);
}

void TrayIcon::showMessage(const QString& title, const QString& text) {
    icon_->showMessage(title, text, QSystemTrayIcon::Warning);
}
