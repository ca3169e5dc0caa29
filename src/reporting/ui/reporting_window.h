#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class ReportingWindow : public Form {
    Q_OBJECT
public:
    explicit ReportingWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
