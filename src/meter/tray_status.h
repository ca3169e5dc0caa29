#pragma once

#include "platform/formats.h"

#include <QString>
#include <QStringList>
#include <optional>

// Whether the meter counts: on while its timer runs, paused after the user's
// "&Pause", off otherwise (before the first Start, after a report stopped it).
enum class MeteringState { Off, On, Paused };

MeteringState meteringStateOf(bool timerRunning, bool pausedByUser);

// What the tray icon's tooltip says, line by line.
struct TrayFigures {
    MeteringState state = MeteringState::Off;
    QString openPeriodCostText; // as the main window shows it
    qint64 openPeriodSeconds = 0;
    double monthToDate = 0;
    qint64 monthToDateSeconds = 0;
    std::optional<qint64> budgetHundredths;
    int daysLeft = 1;     // of the billing cycle, today included
    QStringList warnings; // each a line of its own, last
};

QString trayToolTip(const TrayFigures& figures, const Formats& formats);

// While closed periods wait for a journal that refused them (a missing
// folder, a share away or locked): they are kept, and written first by the
// next line that goes out.
QString waitingLinesWarning(qsizetype lines, const QString& journalPath);
