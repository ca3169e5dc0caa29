#include "windows/ui/explain_window.h"

#include "layouts/window_layouts.h"
#include "meter/tariff.h"
#include "meter/ui/program_windows.h"
#include "windows/cost_explanation.h"
#include "windows/ui/info_window.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

ExplainWindow::ExplainWindow(ProgramWindows& program) : Form(explainLayout()), windows(program) {
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &ExplainWindow::command1Click);
}

void ExplainWindow::showEvent(QShowEvent* event) {
    // A spontaneous show is the window system giving back a window that was
    // already open, not the user asking for it.
    if (!event->spontaneous())
        computeFigures();
    Form::showEvent(event);
}

void ExplainWindow::computeFigures() {
    const CostSituation situation{
        .weekday = meterWeekday(windows.services.clock.now().date()),
        .isHighCostTime = windows.meter.isHighCostTime,
        .isExtendedMode = windows.meter.isExtendedMode,
        .daytimeExtraRate = windows.settings.daytimeExtraRate,
        .hourlyRate = windows.settings.hourlyRate,
    };
    const CostExplanation texts = explainCosts(situation, windows.services.formats, amountLocale);
    windows.meter.currentWeekday = texts.weekday;

    const auto setLabel = [this](const char* name, const QString& text) {
        control<QLabel>(QLatin1String(name))->setText(text);
    };
    setLabel("Label6", texts.connectAmount);
    setLabel("Label3", texts.connectReason);
    setLabel("Label7", texts.networkAmount);
    setLabel("Label8", texts.networkReason);
    setLabel("Label10", texts.total);
}

void ExplainWindow::command1Click() {
    windows.explain.hide();
    windows.info.hide();
}
