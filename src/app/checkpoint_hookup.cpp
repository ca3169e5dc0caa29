#include "app/checkpoint_hookup.h"

#include "app/program_windows.h"
#include "meter/meter_checkpoint.h"
#include "meter/ui/main_window.h"
#include "settings/load_settings.h"

PeriodRecovery recoverEarlierRun(StateFile& checkpoint, const PlatformServices& services,
                                 const SettingsFile& settingsFile) {
    PeriodRecovery recovery = recoverPeriod(checkpoint, services.files, services.formats,
                                            settingsFile, journalPathSetting(settingsFile));
    if (!recovery.message.isEmpty())
        services.dialogs.inform(recovery.message, recovery.messageTitle);
    return recovery;
}

void keepPeriodInCheckpoint(ProgramWindows& windows, CheckpointKeeper& keeper,
                            const PeriodRecovery& recovery) {
    MeterState& meter = windows.meter();
    meter.journal.waitingLines = recovery.unwrittenLines + meter.journal.waitingLines;
    const Clock& clock = windows.services().clock;
    const auto keep = [&meter, &keeper, &clock] {
        keeper.keep(meterCheckpoint(meter, clock.now()));
    };
    MainWindow& window = windows.mainWindow();
    QObject::connect(&window, &MainWindow::periodChanged, &window, keep);
    // At once: a crash while the settings are written must not bring back a
    // period that is in the journal already.
    QObject::connect(&window, &MainWindow::periodSettled, &window, [&keeper] { keeper.discard(); });
    QObject::connect(&window, &MainWindow::programEnded, &window,
                     [keep, &keeper](bool costsLeftOpen) {
                         if (costsLeftOpen)
                             keep();
                         else
                             keeper.discard();
                     });
}
