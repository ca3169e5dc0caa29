/*
 * Ties the running period to a checkpoint on disk, so that its costs survive a run that ends
 * unexpectedly. What recoverEarlierRun returns is handed to keepPeriodInCheckpoint, which puts it
 * into the meter's journal state and then connects the window's signals and the journal's append
 * hook to the keeper. From there the signals either write the checkpoint anew or discard it. The
 * connected lambdas hold references to the meter, the keeper and the clock, so these must live as
 * long as the signals and the hook can fire.
 */
#include "app/checkpoint_hookup.h"

#include "app/program_windows.h"
#include "meter/meter_checkpoint.h"
#include "meter/ui/main_window.h"
#include "settings/load_settings.h"

#include <QTimer>
#include <memory>

PeriodRecovery recoverEarlierRun(StateFile& checkpoint, const PlatformServices& services,
                                 const SettingsFile& settingsFile) {
    PeriodRecovery recovery = recoverPeriod(checkpoint, services.files, services.formats,
                                            settingsFile, journalPathSetting(settingsFile));
    // An empty message means there is nothing to tell. The result is returned either way, because
    // it also carries unwritten lines and an unconfirmed append.
    if (!recovery.message.isEmpty())
        services.dialogs.inform(recovery.message, recovery.messageTitle);
    return recovery;
}

QString checkpointFailureMessage(const QString& checkpointFolder) {
    return QStringLiteral("Tarvio cannot write its record of unsaved costs in:\r%1\r"
                          "If it ends unexpectedly, the costs counted since the last save are "
                          "lost. Save them to the cost journal, or make that folder writable; "
                          "Tarvio keeps trying.")
        .arg(checkpointFolder);
}

QString checkpointFailureLine(const QString& checkpointFolder) {
    return QStringLiteral("Unsaved costs are not protected: %1 cannot be written")
        .arg(checkpointFolder);
}

void keepPeriodInCheckpoint(ProgramWindows& windows, CheckpointKeeper& keeper,
                            const PeriodRecovery& recovery, const QString& checkpointFolder) {
    MeterState& meter = windows.meter();
    // Recovered lines go in front of those already waiting, and none are replaced: A recovered and
    // B waiting gives A, B.
    meter.journal.waitingLines = recovery.unwrittenLines + meter.journal.waitingLines;
    meter.journal.unconfirmedAppend = recovery.unconfirmedAppend;
    const Clock& clock = windows.services().clock;
    MainWindow& window = windows.mainWindow();
    UserDialogs& dialogs = windows.services().dialogs;
    // Shared because tellOnce is copied into several lambdas. A plain bool captured by value would
    // give each copy its own flag and repeat the message.
    auto told = std::make_shared<bool>(false);
    // After the signal's other receivers: a box opened here would run them
    // late, in its own loop.
    const auto tellOnce = [&window, &dialogs, &keeper, told, checkpointFolder] {
        if (!keeper.failing() || *told)
            return;
        *told = true;
        // The folder is captured by value, since this runs after tellOnce has returned. With the
        // window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &window, [&dialogs, checkpointFolder] {
            dialogs.inform(checkpointFailureMessage(checkpointFolder));
        });
    };
    const auto keep = [&meter, &keeper, &clock, tellOnce] {
        keeper.keep(meterCheckpoint(meter, clock));
        tellOnce();
    };
    // The append is recorded first and the failure checked second, so a failure in this very write
    // is noticed.
    meter.journal.beforeAppend = [record = checkpointEachAppend(keeper, meter, clock),
                                  tellOnce](const PendingAppend& pending) {
        record(pending);
        tellOnce();
    };
    QObject::connect(&window, &MainWindow::periodChanged, &window, keep);
    // At once: a crash while the settings are written must not bring back a
    // period that is in the journal already.
    QObject::connect(&window, &MainWindow::periodSettled, &window, [&keeper] { keeper.discard(); });
    QObject::connect(&window, &MainWindow::programEnded, &window,
                     [&meter, &keeper, &clock](bool costsLeftOpen) {
                         // Costs left open get one last checkpoint with the state at the end, for
                         // the next start to recover.
                         if (costsLeftOpen)
                             keeper.keep(meterCheckpoint(meter, clock));
                         else
                             keeper.discard();
                     });
}
