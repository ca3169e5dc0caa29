#pragma once

#include "journal/open_period.h"
#include "meter/client_window_scan.h"
#include "meter/connection_run.h"
#include "platform/walk_lifeline.h"
#include "settings/holiday_calendar.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// Colours of the mode text as platform colour values, 0x00BBGGRR.
enum class ModeColour : quint32 {
    Red = 0x0000FF,
    Blue = 0xFF0000,
};

inline const QString basicModeText = QStringLiteral("Basic");
inline const QString extendedModeText = QStringLiteral("Extented"); // the label's own spelling

// Everything the cost tick reads and changes, owned by the program for the
// whole run. The window copies its inputs in before a tick and shows the
// outputs after it.
struct MeterState {
    // Counted time since the program started; never reset.
    qint64 totalConnectSeconds = 0;
    // Counted and priced since the last closed cost period.
    PeriodCounters counters;

    QString totalConnectTimeText;
    QString highTimeText;
    QString lowTimeText;
    QString currentRateText;
    // The amount currentRateText shows, so that a rate is formatted once,
    // when it changes; nothing while it shows the free basic rate.
    std::optional<double> currentRate;
    QString totalCostText;
    QString modeText = basicModeText;
    ModeColour modeColour = ModeColour::Blue;

    bool isExtendedMode = false; // the latest counted tick was extended time
    bool isHighCostTime = false; // the latest counted tick fell into high-cost time
    int currentWeekday = 0;      // Sunday = 1 ... Saturday = 7; 0 before the first count

    ClientWindowScan clientWindows;
    JournalPeriod journal;
    QDateTime lastCountedTick; // invalid until the first counted tick
    ConnectionRun connection;

    // Inputs from the window.
    bool extendedModeChosen = false; // "Extended Terminal Mode"
    bool minimized = false;
    // Days priced as weekends; none by default.
    HolidayCalendar holidays;
    // Outputs to the window.
    bool lineBusy = false; // "Connected"
    QString caption = QStringLiteral("Tarvio");

    // Lets the window leave in the middle of a tick or a Start scan: see
    // WalkLifeline. Destroying the state abandons them as well.
    WalkLifeline lifeline;

    JournalRecordTexts journalTexts() const {
        return JournalRecordTexts{highTimeText, lowTimeText, totalCostText};
    }
    OpenPeriod openPeriod() { return OpenPeriod{counters, journal, journalTexts()}; }
};
