#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class InfoWindow : public Form {
    Q_OBJECT
public:
    explicit InfoWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
