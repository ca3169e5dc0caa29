#pragma once

#include "layouts/ui/form.h"
#include "settings/settings_form.h"

class ProgramWindows;
class QLineEdit;
class QRadioButton;

// "Defaults": shows the settings for editing and hands every control's event
// to SettingsForm. Each opening is a new instance, loaded afresh.
class SettingsWindow : public Form {
    Q_OBJECT
public:
    explicit SettingsWindow(ProgramWindows& windows);

protected:
    void load() override;

private:
    using Language = SettingsForm::Language;

    QLineEdit* field(const char* name) const;
    QRadioButton* optionButton(Language language) const;
    SettingsFieldTexts fieldTexts() const;
    void showFieldTexts(const SettingsFieldTexts& texts);
    void enableSpreadsheetFields(bool enabled);

    void optionClick(Language language);
    void command1Click();
    void command2Click();

    ProgramWindows& windows;
    SettingsForm form;
};
