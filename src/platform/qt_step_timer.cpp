#include "platform/qt_step_timer.h"

QtStepTimer::QtStepTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The step may ask for the next one, which replaces step_.
        const std::function<void()> step = std::move(step_);
        step_ = nullptr;
        if (step)
            step();
    });
}

void QtStepTimer::runLater(int milliseconds, std::function<void()> step) {
    step_ = std::move(step);
    timer_.start(milliseconds);
}

void QtStepTimer::cancel() {
    timer_.stop();
    step_ = nullptr;
}
