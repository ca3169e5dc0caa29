/*
 * Answers Clock's now() with the system's current local date and time.
 */
#pragma once

#include "platform/clock.h"

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
