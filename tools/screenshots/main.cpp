// Renders each window of the program, as it looks when it is created, into a
// PNG file named after its form, the program icon into icon.png, the cost
// history window into history.png, the budget window with example values
// into budget.png, and the tray icon in its three states with its tooltip and
// menu into tray.png.
// Usage: tarvio_screenshots <folder>

#include "history_screenshot.h"
#include "layouts/ui/form.h"
#include "layouts/ui/message_boxes.h"
#include "layouts/ui/program_icon.h"
#include "layouts/window_layouts.h"
#include "meter/ui/tray_icon.h"
#include "settings/ui/budget_window.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool save(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QPixmap budgetPicture() {
    QTemporaryDir home;
    const SettingsFile ini(home.filePath(QStringLiteral("info.ini")));
    MessageBoxes dialogs;
    BudgetWindow window(ini, dialogs);
    window.showLoaded();
    window.findChild<QLineEdit*>(QStringLiteral("budgetField"))->setText(QStringLiteral("50.00"));
    window.findChild<QLineEdit*>(QStringLiteral("longCallField"))->setText(QStringLiteral("90"));
    QApplication::processEvents();
    return window.grab();
}

// The icon's three looks beside an example tooltip, and the menu.
QPixmap trayPicture() {
    TrayIcon tray;
    tray.setPauseText(QStringLiteral("&Pause"));
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&sheet);
    const std::pair<MeteringState, const char*> looks[] = {{MeteringState::On, "metering"},
                                                           {MeteringState::Paused, "paused"},
                                                           {MeteringState::Off, "not metering"}};
    int row = 0;
    for (const auto& [state, name] : looks) {
        auto* look = new QHBoxLayout;
        auto* icon = new QLabel(&sheet);
        icon->setPixmap(trayIconFor(state).pixmap(32, 32));
        look->addWidget(icon);
        look->addWidget(new QLabel(QString::fromLatin1(name), &sheet));
        look->addStretch();
        grid->addLayout(look, row++, 0);
    }
    auto* tip = new QLabel(QStringLiteral("Tarvio: metering\nThis period 1,84 € in 00:13:25\n"
                                          "Month to date 41,20 € in 21:40:05 of 50,00 €"),
                           &sheet);
    tip->setFrameShape(QFrame::Box);
    tip->setMargin(4);
    grid->addWidget(tip, row, 0);
    tray.menu()->ensurePolished();
    tray.menu()->adjustSize();
    auto* menu = new QLabel(&sheet);
    menu->setPixmap(tray.menu()->grab());
    grid->addWidget(menu, 0, 1, row + 1, 1, Qt::AlignTop);
    sheet.show();
    QApplication::processEvents();
    return sheet.grab();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QApplication::setWindowIcon(programIcon());

    bool ok = save(programIcon().pixmap(32, 32), folder, QStringLiteral("icon"));
    for (const WindowLayout* layout : allWindowLayouts()) {
        Form window(*layout);
        window.show();
        QApplication::processEvents();
        ok = save(window.grab(), folder, layout->formName.toLower()) && ok;
    }
    ok = saveHistoryScreenshot(folder) && ok;
    ok = save(budgetPicture(), folder, QStringLiteral("budget")) && ok;
    ok = save(trayPicture(), folder, QStringLiteral("tray")) && ok;
    return ok ? 0 : 1;
}
