/*
 * Works out two hourly charges independently of each other, one from the day and time and one from
 * the mode. Each yields an amount and a reason as text, and only the charges that apply are added
 * to the total.
 */
#include "windows/cost_explanation.h"

#include "meter/tariff.h"

namespace {

// Written with a comma whatever the locale's separator is, as the window always showed it.
const QString noCharge = QStringLiteral("0,00");

QString plainNumber(double value, QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

CostExplanation explainCosts(const CostSituation& situation, const Formats& formats,
                             const QLocale& locale) {
    CostExplanation texts;
    texts.weekday = situation.weekday;
    double total = 0;

    // The day is tested before the time, so a Saturday or a holiday at noon shows no charge even
    // when isHighCostTime is set.
    if (!isMondayToFriday(situation.weekday) || situation.isHoliday) {
        texts.connectAmount = noCharge;
        texts.connectReason = QStringLiteral("No prime charge at Weekend");
    } else if (situation.isHighCostTime) {
        texts.connectAmount = plainNumber(situation.daytimeExtraRate, locale);
        texts.connectReason = QStringLiteral("Time: >8 and <19 o\u00B4clock");
        total += situation.daytimeExtraRate;
    } else {
        texts.connectAmount = noCharge;
        texts.connectReason = QStringLiteral("No charge at night");
    }

    if (situation.isExtendedMode) {
        texts.networkAmount = plainNumber(situation.hourlyRate, locale);
        texts.networkReason = QStringLiteral("You are in Extended mode");
        total += situation.hourlyRate;
    } else {
        texts.networkAmount = noCharge;
        texts.networkReason = QStringLiteral("You are in Basic Mode");
    }

    // Summed from the rates themselves, not from the texts: 7.7 and 16 on a working day in
    // extended mode give 23.7.
    texts.total = formats.standardNumber(total);
    return texts;
}
