#pragma once

#include "journal/cost_totals.h"

#include <QList>
#include <QLocale>

class QChart;

// The charts of the history window, made afresh for each month or year shown.
// The caller owns the chart (a chart view takes it over).

// The cost of each day of a month, one bar per day.
QChart* dayCostChart(const QList<DayTotals>& days, const QLocale& locale);
// The connect time of each day of a month in hours, high- and low-cost time stacked.
QChart* dayTimeChart(const QList<DayTotals>& days, const QLocale& locale);
// The cost of each month of a year.
QChart* yearCostChart(const QList<MonthTotals>& months, const QLocale& locale);
