#pragma once

#include "layouts/forms/form.h"
#include "platform/file_system.h"
#include "platform/user_dialogs.h"
#include "settings/program_settings.h"
#include "settings/settings_file.h"
#include "settings/settings_form.h"

#include <array>

class QLineEdit;
class QRadioButton;

// "Defaults": shows the settings for editing and hands every control's event
// to SettingsForm. Each opening is a new instance, loaded afresh.
class SettingsWindow : public Form {
    Q_OBJECT
public:
    SettingsWindow(ProgramSettings& settings, const SettingsFile& settingsFile, FileSystem& files,
                   UserDialogs& dialogs);

signals:
    // A language button has decided whether "&Costs" can be used.
    void reportingEnabledChanged(bool enabled);
    // "&Save" went through: INFO, then this window, are to be unloaded.
    void saved();
    // "&Cancel" was confirmed: this window, then INFO, are to be unloaded.
    void cancelled();

protected:
    void load() override;

private:
    using Language = SettingsForm::Language;
    static constexpr std::size_t fieldCount = 8;

    QRadioButton* languageButton(Language language) const;
    SettingsFieldTexts fieldTexts() const;
    void showFieldTexts(const SettingsFieldTexts& texts);
    void enableSpreadsheetFields(bool enabled);

    void languageChosen(Language language);
    void saveClicked();
    void cancelClicked();

    SettingsForm form_;
    // In the order of the field table in the source.
    const std::array<QLineEdit*, fieldCount> fields_;
    QRadioButton* const germanButton_;
    QRadioButton* const englishButton_;
    QRadioButton* const notInstalledButton_;
};
