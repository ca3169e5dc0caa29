#pragma once

#include "platform/ui_events.h"

#include <QCoreApplication>

// The program's own pending window events, run through Qt.
class QtUiEvents : public UiEvents {
public:
    void processPending() override { QCoreApplication::processEvents(); }
};
