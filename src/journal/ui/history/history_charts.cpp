/*
 * Turns day and month totals into bar charts. Each public function fills its bar sets, notes the
 * tallest bar on the way, and hands the series with its labels to one shared builder that adds the
 * axes and the legend. Hundredths and seconds are converted to whole currency units and hours
 * first, so bars and axis share one unit. Nothing is kept between calls.
 */
#include "journal/ui/history/history_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

// Hundredths become units for display only: 1250 gives 12.5.
double amount(qint64 hundredths) {
    return double(hundredths) / 100;
}

// Seconds become decimal hours, so 5400 gives 1.5, not 1:30.
double hours(qint64 seconds) {
    return double(seconds) / 3600;
}

// The series must hold its bar sets already, because their count decides on the legend. The chart
// takes ownership of the series and both axes.
QChart* chartWith(QAbstractBarSeries* series, const QStringList& categories,
                  const QString& valueTitle, double largest, const QLocale& locale) {
    auto* chart = new QChart;
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    // Thirty-one day numbers must fit under their bars.
    QFont labels = categoryAxis->labelsFont();
    labels.setPointSizeF(labels.pointSizeF() * 0.8);
    categoryAxis->setLabelsFont(labels);
    categoryAxis->setTruncateLabels(false);
    // An axis must belong to the chart before a series can be attached to it; the value axis below
    // keeps the same order.
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    series->attachAxis(categoryAxis);
    auto* valueAxis = new QValueAxis;
    valueAxis->setTitleText(valueTitle);
    // With no data, or only tiny values, the axis still runs from 0 to 1 and never collapses to an
    // empty range. The nice numbers are worked out from this range, so it must be set first.
    valueAxis->setRange(0, std::max(largest, 1.0));
    valueAxis->applyNiceNumbers();
    valueAxis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);
    // One bar set is explained by the axis title; the legend appears only where there are two or
    // more to tell apart.
    chart->legend()->setVisible(series->count() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    return chart;
}

// Only the day of the month is given, so days that cross a month's end read 30, 31, 1, 2.
QStringList dayNumbers(const QList<DayTotals>& days, const QLocale& locale) {
    QStringList numbers;
    for (const DayTotals& day : days)
        numbers.append(locale.toString(day.date.day()));
    return numbers;
}

} // namespace

QChart* dayCostChart(const QList<DayTotals>& days, const QLocale& locale) {
    auto* cost = new QBarSet(QObject::tr("Cost"));
    double largest = 0;
    for (const DayTotals& day : days) {
        cost->append(amount(day.totals.costHundredths));
        largest = std::max(largest, amount(day.totals.costHundredths));
    }
    auto* series = new QBarSeries;
    series->append(cost);
    series->setBarWidth(0.8);
    QChart* chart =
        chartWith(series, dayNumbers(days, locale),
                  QObject::tr("Cost (%1)").arg(locale.currencySymbol()), largest, locale);
    chart->setTitle(QObject::tr("Cost per day"));
    return chart;
}

QChart* dayTimeChart(const QList<DayTotals>& days, const QLocale& locale) {
    auto* high = new QBarSet(QObject::tr("High cost time"));
    auto* low = new QBarSet(QObject::tr("Low cost time"));
    high->setColor(QColor(0xc0, 0x39, 0x2b));
    low->setColor(QColor(0x29, 0x80, 0xb9));
    double largest = 0;
    for (const DayTotals& day : days) {
        high->append(hours(day.totals.highSeconds));
        low->append(hours(day.totals.lowSeconds));
        // The two parts stand on top of each other, so the axis must reach their sum: 2 hours high
        // and 1.5 low need 3.5, not 2.
        largest = std::max(largest, hours(day.totals.connectSeconds()));
    }
    auto* series = new QStackedBarSeries;
    series->append(high);
    series->append(low);
    series->setBarWidth(0.8);
    QChart* chart =
        chartWith(series, dayNumbers(days, locale), QObject::tr("Hours"), largest, locale);
    chart->setTitle(QObject::tr("Connect time per day"));
    return chart;
}

QChart* yearCostChart(const QList<MonthTotals>& months, const QLocale& locale) {
    auto* cost = new QBarSet(QObject::tr("Cost"));
    QStringList names;
    double largest = 0;
    for (const MonthTotals& month : months) {
        cost->append(amount(month.totals.costHundredths));
        names.append(locale.standaloneMonthName(month.month, QLocale::ShortFormat));
        largest = std::max(largest, amount(month.totals.costHundredths));
    }
    auto* series = new QBarSeries;
    series->append(cost);
    QChart* chart = chartWith(series, names, QObject::tr("Cost (%1)").arg(locale.currencySymbol()),
                              largest, locale);
    // The year is taken from the first month; an empty list leaves its place in the title blank.
    chart->setTitle(QObject::tr("Cost per month, %1")
                        .arg(months.isEmpty() ? QString() : QString::number(months.front().year)));
    return chart;
}
