#include "windows/ui/explain_window.h"

#include "layouts/window_layouts.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

ExplainWindow::ExplainWindow(const Formats& shownFormats, std::function<CostSituation()> situation,
                             WindowFrames* frames)
    : Form(explainLayout(), nullptr, frames), formats(shownFormats),
      situationNow(std::move(situation)),
      connectAmountLabel(control<QLabel>(QStringLiteral("Label6"))),
      connectReasonLabel(control<QLabel>(QStringLiteral("Label3"))),
      networkAmountLabel(control<QLabel>(QStringLiteral("Label7"))),
      networkReasonLabel(control<QLabel>(QStringLiteral("Label8"))),
      totalLabel(control<QLabel>(QStringLiteral("Label10"))) {
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &ExplainWindow::closeRequested);
    // A window manager's close command does what "&Exit" does.
    connect(this, &Form::closeAsked, this, &ExplainWindow::closeRequested);
}

void ExplainWindow::showEvent(QShowEvent* event) {
    // A spontaneous show is the window system giving back a window that was
    // already open, not the user asking for it.
    if (!event->spontaneous())
        computeFigures();
    Form::showEvent(event);
}

void ExplainWindow::computeFigures() {
    const CostExplanation texts = explainCosts(situationNow(), formats, amountLocale);
    emit weekdayExplained(texts.weekday);

    connectAmountLabel->setText(texts.connectAmount);
    connectReasonLabel->setText(texts.connectReason);
    networkAmountLabel->setText(texts.networkAmount);
    networkReasonLabel->setText(texts.networkReason);
    totalLabel->setText(texts.total);
}
