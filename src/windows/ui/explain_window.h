#pragma once

#include "layouts/ui/form.h"

#include <QLocale>

class ProgramWindows;
class QShowEvent;

// "Explain Costs": which hourly charges apply at the moment and why. The
// figures are worked out afresh each time the program shows the window, since
// "&Exit" only hides it and a user who opens it again expects the current ones.
class ExplainWindow : public Form {
    Q_OBJECT
public:
    explicit ExplainWindow(ProgramWindows& windows);

    // The locale of the line amounts; the system's unless a test says otherwise.
    void setAmountLocale(const QLocale& locale) { amountLocale = locale; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void computeFigures();
    void command1Click();

    ProgramWindows& windows;
    QLocale amountLocale = QLocale::system();
};
