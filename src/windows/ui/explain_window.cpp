/*
 * Shows the charges of the moment: each time the program shows the window, the situation is asked
 * for, passed through explainCosts() and written into the labels. The button and the close command
 * only emit closeRequested, so hiding the window is left to whoever receives it.
 */
#include "windows/ui/explain_window.h"

#include "layouts/window_layouts.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

// Only a reference to the formats is kept, so they must outlive the window.
ExplainWindow::ExplainWindow(const Formats& shownFormats, std::function<CostSituation()> situation,
                             WindowFrames* frames)
    : Form(explainLayout(), nullptr, frames), formats_(shownFormats),
      situationNow_(std::move(situation)),
      connectAmountLabel_(control<QLabel>(QStringLiteral("Label6"))),
      connectReasonLabel_(control<QLabel>(QStringLiteral("Label3"))),
      networkAmountLabel_(control<QLabel>(QStringLiteral("Label7"))),
      networkReasonLabel_(control<QLabel>(QStringLiteral("Label8"))),
      totalLabel_(control<QLabel>(QStringLiteral("Label10"))) {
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
    // The labels already hold the new figures when the base class handles the event.
    Form::showEvent(event);
}

void ExplainWindow::computeFigures() {
    // One call takes one snapshot, so the weekday, reasons and total belong to the same moment.
    // situationNow_ must hold a function, since calling an empty one throws.
    const CostExplanation texts = explainCosts(situationNow_(), formats_, amountLocale_);
    // Emitted before the labels change, so a directly connected slot that read them would still
    // find the previous texts.
    emit weekdayExplained(texts.weekday);

    connectAmountLabel_->setText(texts.connectAmount);
    connectReasonLabel_->setText(texts.connectReason);
    networkAmountLabel_->setText(texts.networkAmount);
    networkReasonLabel_->setText(texts.networkReason);
    totalLabel_->setText(texts.total);
}
