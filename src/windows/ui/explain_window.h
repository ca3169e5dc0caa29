#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class ExplainWindow : public Form {
    Q_OBJECT
public:
    explicit ExplainWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
