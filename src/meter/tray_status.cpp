/*
 * Builds the tray icon's texts: the metering state and a tooltip of several lines with the open
 * period, the month to date, what the budget still allows, and the warnings. trayToolTip puts the
 * lines together from figures computed elsewhere and adds the budget parts only when a budget is
 * set.
 */
#include "meter/tray_status.h"

#include <algorithm>

MeteringState meteringStateOf(bool timerRunning, bool pausedByUser) {
    if (timerRunning)
        return MeteringState::On;
    return pausedByUser ? MeteringState::Paused : MeteringState::Off;
}

namespace {

QString stateText(MeteringState state) {
    switch (state) {
    case MeteringState::On:
        return QStringLiteral("metering");
    case MeteringState::Paused:
        return QStringLiteral("paused");
    case MeteringState::Off:
        break;
    }
    return QStringLiteral("not metering");
}

// What the rest of the budget allows on each day left of the cycle.
QString perDayLine(const TrayFigures& figures, const Formats& formats) {
    // The budget is dereferenced unchecked, so callers must make sure there is one. With 5000
    // hundredths, 38.00 spent and 4 days left, 12.00 remain and the line offers 3.00 a day.
    const double left = double(*figures.budgetHundredths) / 100 - figures.monthToDate;
    if (left <= 0)
        return QStringLiteral("Budget spent");
    // A count below 1 is taken as the last day, which also keeps the division below from a zero or
    // negative divisor.
    const int days = std::max(1, figures.daysLeft);
    if (days == 1)
        return QStringLiteral("May still spend %1 today").arg(formats.currency(left));
    return QStringLiteral("May still spend %1 a day for %2 days")
        .arg(formats.currency(left / days))
        .arg(days);
}

} // namespace

QString trayToolTip(const TrayFigures& figures, const Formats& formats) {
    // Before the first counted tick the main window shows no cost at all.
    const QString openCost =
        figures.openPeriodCostText.isEmpty() ? formats.currency(0) : figures.openPeriodCostText;
    QString monthLine = QStringLiteral("Month to date %1 in %2")
                            .arg(formats.currency(figures.monthToDate),
                                 formats.duration(figures.monthToDateSeconds));
    if (figures.budgetHundredths)
        monthLine += QStringLiteral(" of %1").arg(
                         formats.currency(double(*figures.budgetHundredths) / 100)) +
                     u'\n' + perDayLine(figures, formats);
    // One arg call fills all four places in a single pass, so a percent sign and digit inside one
    // of the texts is not taken for a placeholder.
    QString tip = QStringLiteral("Tarvio: %1\nThis period %2 in %3\n%4")
                      .arg(stateText(figures.state), openCost,
                           formats.duration(figures.openPeriodSeconds), monthLine);
    for (const QString& warning : figures.warnings)
        tip += u'\n' + warning;
    return tip;
}

QString waitingLinesWarning(qsizetype lines, const QString& journalPath) {
    // The number goes in first and the path last, so a path that contains %1 or %2 stays as it is.
    return QStringLiteral("%1 cost line(s) wait to be written to %2").arg(lines).arg(journalPath);
}
