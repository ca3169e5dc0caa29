#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class NetworkWindow : public Form {
    Q_OBJECT
public:
    explicit NetworkWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
