#pragma once

#include "journal/journal_append.h"
#include "platform/file_system.h"
#include "platform/formats.h"
#include "platform/state_file.h"
#include "settings/settings_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a start found of a run that did not end normally.
struct PeriodRecovery {
    // What to tell the user; empty when there was nothing to recover.
    QString message;
    QString messageTitle;
    // Lines that the journal refused; the new run keeps them waiting, as it
    // keeps any line it cannot write, and the checkpoint holds them meanwhile.
    QList<QByteArray> unwrittenLines;
    // The first of them may be in the journal already, at this place.
    std::optional<PendingAppend> unconfirmedAppend;
};

inline const QString recoveryTitle = QStringLiteral("Tarvio: Costs Recovered");

// Closes the period of a checkpoint left behind as closing the main window and
// keeping the costs would have closed it at the checkpoint's tick: the waiting
// lines and the period's line are appended to journalPath, and LastRun is
// written in full with the tick's date and time where closing writes it. The
// checkpoint is removed once all of it is written. A checkpoint that cannot be
// read as one is set aside, never trusted. Only the one running instance may
// call this, before the settings are loaded.
PeriodRecovery recoverPeriod(StateFile& checkpoint, FileSystem& files, const Formats& formats,
                             const SettingsFile& settingsFile, const QString& journalPath);
