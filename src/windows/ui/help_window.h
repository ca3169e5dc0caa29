#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class HelpWindow : public Form {
    Q_OBJECT
public:
    explicit HelpWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
