/*
 * Loads the holidays into the meter's state and adds a menu action that opens their editor, whose
 * changes go straight back into that state.
 */
#include "app/holidays_hookup.h"

#include "app/program_windows.h"
#include "meter/ui/main_window.h"
#include "settings/ui/holidays_window.h"

#include <QAction>
#include <QPointer>

void offerHolidays(ProgramWindows& windows) {
    MeterState& meter = windows.meter();
    meter.holidays = readHolidays(windows.settingsFile());
    MainWindow& main = windows.mainWindow();
    auto* action = new QAction(QStringLiteral("Holidays…"), &main);
    action->setObjectName(QStringLiteral("holidays"));
    // A dialog of the main window, made at its first use and gone with it.
    auto window = std::make_shared<QPointer<HolidaysWindow>>();
    QObject::connect(action, &QAction::triggered, &main, [&windows, &meter, &main, window] {
        if (!*window) {
            *window = new HolidaysWindow(windows.settingsFile(), windows.services().dialogs, &main);
            // Connected only when the window is made, so reopening it adds no second handler.
            QObject::connect(*window, &HolidaysWindow::holidaysChanged, &main,
                             [&meter](const HolidayCalendar& days) { meter.holidays = days; });
        }
        (*window)->showLoaded();
    });
    main.addAction(action);
}
