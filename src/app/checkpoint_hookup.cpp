#include "app/checkpoint_hookup.h"

#include "meter/meter_checkpoint.h"
#include "meter/ui/main_window.h"
#include "settings/load_settings.h"

PeriodRecovery recoverEarlierRun(StateFile& checkpoint, const PlatformServices& services) {
    PeriodRecovery recovery =
        recoverPeriod(checkpoint, services.files, services.formats, services.settingsFile,
                      journalPathSetting(services.settingsFile));
    if (!recovery.message.isEmpty())
        services.dialogs.inform(recovery.message, recovery.messageTitle);
    return recovery;
}

void keepPeriodInCheckpoint(MainWindow& window, CheckpointKeeper& keeper, const Clock& clock,
                            const PeriodRecovery& recovery) {
    MeterState& meter = window.programWindows().meter;
    meter.journal.waitingLines = recovery.unwrittenLines + meter.journal.waitingLines;
    const auto keep = [&meter, &keeper, &clock] {
        keeper.keep(meterCheckpoint(meter, clock.now()));
    };
    QObject::connect(&window, &MainWindow::periodChanged, &window, keep);
    QObject::connect(&window, &MainWindow::programEnded, &window,
                     [keep, &keeper](bool costsLeftOpen) {
                         if (costsLeftOpen)
                             keep();
                         else
                             keeper.discard();
                     });
}
