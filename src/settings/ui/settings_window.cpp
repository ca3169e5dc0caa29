#include "settings/ui/settings_window.h"

#include "layouts/ui/form_builder.h"
#include "layouts/window_layouts.h"
#include "meter/ui/program_windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

struct FieldControl {
    const char* name;
    QString SettingsFieldTexts::*text;
};

// In the order the load fills them.
constexpr std::array fieldControls{
    FieldControl{"RateL", &SettingsFieldTexts::RateL},
    FieldControl{"Rateh", &SettingsFieldTexts::Rateh},
    FieldControl{"excel", &SettingsFieldTexts::excel},
    FieldControl{"Macro", &SettingsFieldTexts::Macro},
    FieldControl{"Macro1", &SettingsFieldTexts::Macro1},
    FieldControl{"Text1", &SettingsFieldTexts::Text1},
    FieldControl{"kurs", &SettingsFieldTexts::kurs},
    FieldControl{"fname", &SettingsFieldTexts::fname},
};

// The fields that only matter when a spreadsheet program is there.
constexpr std::array spreadsheetFields{"excel", "Macro", "Macro1"};

struct OptionControl {
    const char* name;
    SettingsForm::Language language;
};

constexpr std::array optionControls{
    OptionControl{"Option1", SettingsForm::Language::German},
    OptionControl{"Option2", SettingsForm::Language::English},
    OptionControl{"Option3", SettingsForm::Language::NotInstalled},
};

} // namespace

SettingsWindow::SettingsWindow(ProgramWindows& program)
    : Form(settingsLayout()), windows(program),
      form(program.settings, program.services.settingsFile, program.services.files,
           program.services.dialogs, [&program](bool enabled) {
               // The main window may not have put its hooks in place (tests).
               if (program.mainWindow.setReportingEnabled)
                   program.mainWindow.setReportingEnabled(enabled);
           }) {
    // clicked, not toggled: the load's own selection must not count as a choice.
    for (const OptionControl& option : optionControls)
        connect(optionButton(option.language), &QRadioButton::clicked, this,
                [this, language = option.language] { optionClick(language); });
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &SettingsWindow::command1Click);
    connect(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &SettingsWindow::command2Click);
}

void SettingsWindow::load() {
    const SettingsForm::Loaded loaded = form.load();
    showFieldTexts(loaded.fields);
    // Without a known language the initial selection of the layout stays.
    if (loaded.selectedLanguage)
        optionButton(*loaded.selectedLanguage)->setChecked(true);
    enableSpreadsheetFields(loaded.spreadsheetFieldsEnabled);
}

QLineEdit* SettingsWindow::field(const char* name) const {
    return control<QLineEdit>(QLatin1String(name));
}

QRadioButton* SettingsWindow::optionButton(Language language) const {
    for (const OptionControl& option : optionControls)
        if (option.language == language)
            return control<QRadioButton>(QLatin1String(option.name));
    return nullptr;
}

SettingsFieldTexts SettingsWindow::fieldTexts() const {
    SettingsFieldTexts texts;
    for (const FieldControl& entry : fieldControls)
        texts.*entry.text = field(entry.name)->text();
    return texts;
}

void SettingsWindow::showFieldTexts(const SettingsFieldTexts& texts) {
    for (const FieldControl& entry : fieldControls)
        showWholeText(*field(entry.name), texts.*entry.text);
}

void SettingsWindow::enableSpreadsheetFields(bool enabled) {
    for (const char* name : spreadsheetFields)
        field(name)->setEnabled(enabled);
}

void SettingsWindow::optionClick(Language language) {
    enableSpreadsheetFields(form.chooseLanguage(language));
}

void SettingsWindow::command1Click() {
    if (form.save(fieldTexts()) != SettingsForm::Outcome::CloseInfoThenSettings)
        return;
    windows.info.unload();
    windows.settingsWindow.unload();
}

void SettingsWindow::command2Click() {
    if (form.cancel() != SettingsForm::Outcome::CloseSettingsThenInfo)
        return;
    windows.settingsWindow.unload();
    windows.info.unload();
}
