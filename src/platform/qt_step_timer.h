#pragma once

#include "platform/step_timer.h"

#include <QTimer>

// A single-shot QTimer. Its pending step goes with it when it is destroyed.
class QtStepTimer : public StepTimer {
public:
    QtStepTimer();
    void runLater(int milliseconds, std::function<void()> step) override;
    void cancel() override;

private:
    QTimer timer_;
    std::function<void()> step_;
};
