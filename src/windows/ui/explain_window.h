#pragma once

#include "layouts/forms/form.h"
#include "platform/formats.h"
#include "windows/cost_explanation.h"

#include <QLocale>
#include <functional>

class QLabel;
class QShowEvent;

// "Explain Costs": which hourly charges apply at the moment and why. The
// figures are worked out afresh each time the program shows the window, since
// "&Exit" only hides it and a user who opens it again expects the current ones.
class ExplainWindow : public Form {
    Q_OBJECT
public:
    // situationNow tells the flags and rates of the moment, asked at each showing.
    ExplainWindow(const Formats& formats, std::function<CostSituation()> situationNow,
                  WindowFrames* frames = nullptr);

    // The locale of the line amounts; the system's unless a test says otherwise.
    void setAmountLocale(const QLocale& locale) { amountLocale_ = locale; }

signals:
    // The weekday the figures were worked out for (1 Sunday .. 7 Saturday).
    void weekdayExplained(int weekday);
    // "&Exit": this window and INFO are to be hidden.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void computeFigures();

    const Formats& formats_;
    std::function<CostSituation()> situationNow_;
    QLabel* const connectAmountLabel_;
    QLabel* const connectReasonLabel_;
    QLabel* const networkAmountLabel_;
    QLabel* const networkReasonLabel_;
    QLabel* const totalLabel_;
    QLocale amountLocale_ = QLocale::system();
};
