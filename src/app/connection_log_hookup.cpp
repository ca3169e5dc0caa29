/*
 * Ties the main window's signals to the connection log through two handlers that share one run:
 * one logs what has ended, the other first ends the open connection.
 */
#include "app/connection_log_hookup.h"

#include "app/program_windows.h"
#include "meter/connection_logging.h"
#include "meter/ui/main_window.h"

void keepConnectionLog(ProgramWindows& windows, LineLog& log,
                       const QList<ConnectionRecord>& unlogged) {
    ConnectionRun& run = windows.meter().connection;
    run.takeOver(unlogged);
    MainWindow& window = windows.mainWindow();
    // Captured by reference, so the run and the log must outlive the window's signals.
    const auto logEnded = [&run, &log] { logEndedConnections(run, log); };
    const auto endAndLog = [&run, &log] {
        run.end();
        logEndedConnections(run, log);
    };
    QObject::connect(&window, &MainWindow::periodChanged, &window, logEnded);
    QObject::connect(&window, &MainWindow::meteringChanged, &window, [&window, endAndLog] {
        // The signal also comes when metering starts, which must not end anything.
        if (!window.isMetering())
            endAndLog();
    });
    QObject::connect(&window, &MainWindow::periodSettled, &window, endAndLog);
    QObject::connect(&window, &MainWindow::programEnded, &window, endAndLog);
}
