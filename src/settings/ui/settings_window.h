#pragma once

#include "layouts/ui/form.h"

class ProgramWindows;

class SettingsWindow : public Form {
    Q_OBJECT
public:
    explicit SettingsWindow(ProgramWindows& windows);

private:
    ProgramWindows& windows;
};
