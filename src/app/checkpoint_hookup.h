#pragma once

#include "journal/checkpoint_keeper.h"
#include "journal/period_recovery.h"
#include "platform/platform_services.h"
#include "settings/settings_file.h"

class ProgramWindows;

// The checkpoint's name in the program's state folder.
inline const QString checkpointName = QStringLiteral("period.checkpoint");

// At start, before the main window loads its settings: closes the period of a
// run that did not end normally and tells the user what was recovered.
PeriodRecovery recoverEarlierRun(StateFile& checkpoint, const PlatformServices& services,
                                 const SettingsFile& settingsFile);

// For the whole run: the open period of the main window goes to the
// checkpoint after every tick and save, and before every journal append with
// that append on record; it goes when the run ends with its costs written or
// discarded, and stays when they could not be written. Lines that a recovery
// could not write are taken over as waiting lines. The first time in a run
// that the checkpoint cannot be written in its folder, the user is told.
void keepPeriodInCheckpoint(ProgramWindows& windows, CheckpointKeeper& keeper,
                            const PeriodRecovery& recovery, const QString& checkpointFolder);

// Told once per run when the checkpoint cannot be written.
QString checkpointFailureMessage(const QString& checkpointFolder);
// The tray's tooltip line while it cannot.
QString checkpointFailureLine(const QString& checkpointFolder);
