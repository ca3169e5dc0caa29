#pragma once

#include "journal/journal_history.h"
#include "journal/period_checkpoint.h"
#include "platform/formats.h"
#include "platform/state_file.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>

// What the checkpoint of a running meter (or of a run that ended without
// closing its period) holds that is not in the journals yet: the lines that
// the journal refused so far and the period's own line, as closing would
// write them at the checkpoint's tick.
QByteArray unsavedJournalLines(const PeriodCheckpoint& checkpoint, const Formats& formats);

// Those lines read back as the journals are. Nothing where there is no
// checkpoint or it holds no costs; a damaged one is passed over (the next start
// of the meter sets it aside and says so).
JournalHistory readUnsavedPeriods(StateFile& checkpoint, const QLocale& locale, const QDate& today);

// The name the unsaved lines go by where one of them cannot be read.
inline const QString unsavedLinesName = QStringLiteral("period.checkpoint");
