/*
 * Moves texts between the line edits and SettingsForm, which takes the decisions. One table pairs
 * each control name with a member of SettingsFieldTexts, and the same index finds the widget in
 * fields_, so filling, reading and enabling are loops over that table. load() fills the controls
 * first; after that, clicks go to form_, and what it returns decides which fields are enabled or
 * whether a signal is emitted. The window does not close itself: whoever receives saved or
 * cancelled has to do that.
 */
#include "settings/ui/settings_window.h"

#include "layouts/forms/form_builder.h"
#include "layouts/window_layouts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The pointer to member lets one loop read or write a different string of SettingsFieldTexts for
// each row.
struct FieldControl {
    const char* name;
    QString SettingsFieldTexts::*text;
    bool spreadsheetOnly; // matters only when a spreadsheet program is there
};

// In the order the load fills them.
constexpr std::array fieldControls{
    FieldControl{"RateL", &SettingsFieldTexts::hourlyRate, false},
    FieldControl{"Rateh", &SettingsFieldTexts::daytimeExtraRate, false},
    FieldControl{"excel", &SettingsFieldTexts::excelPath, true},
    FieldControl{"Macro", &SettingsFieldTexts::chartMacroPath, true},
    FieldControl{"Macro1", &SettingsFieldTexts::reportMacroPath, true},
    FieldControl{"Text1", &SettingsFieldTexts::comPort, false},
    FieldControl{"kurs", &SettingsFieldTexts::exchangeRate, false},
    FieldControl{"fname", &SettingsFieldTexts::dataDirectory, false},
};

// Expands to one lookup per table row, so the const array fields_ can be filled in the
// constructor's initialiser list. Index 0 looks up "RateL" and index 7 "fname", which keeps
// widgets and rows in step.
template <std::size_t... index> auto lookUpFields(const Form& form, std::index_sequence<index...>) {
    return std::array<QLineEdit*, sizeof...(index)>{
        form.control<QLineEdit>(QLatin1String(fieldControls[index].name))...};
}

} // namespace

// The Form base is built from the layout before the members are, so the control() lookups in the
// initialisers have widgets to find.
SettingsWindow::SettingsWindow(ProgramSettings& settings, const SettingsFile& settingsFile,
                               FileSystem& files, UserDialogs& dialogs)
    : Form(settingsLayout()),
      form_(settings, settingsFile, files, dialogs,
            [this](bool enabled) { emit reportingEnabledChanged(enabled); }),
      fields_(lookUpFields(*this, std::make_index_sequence<fieldCount>())),
      germanButton_(control<QRadioButton>(QStringLiteral("Option1"))),
      englishButton_(control<QRadioButton>(QStringLiteral("Option2"))),
      notInstalledButton_(control<QRadioButton>(QStringLiteral("Option3"))) {
    // fieldCount is written by hand in the header. A row added to or taken from the table without
    // changing it stops the build here.
    static_assert(fieldControls.size() == fieldCount);
    // clicked, not toggled: the load's own selection must not count as a choice.
    for (const Language language : {Language::German, Language::English, Language::NotInstalled})
        connect(languageButton(language), &QRadioButton::clicked, this,
                [this, language] { languageChosen(language); });
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &SettingsWindow::saveClicked);
    connect(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &SettingsWindow::cancelClicked);
}

void SettingsWindow::load() {
    const SettingsForm::Loaded loaded = form_.load();
    showFieldTexts(loaded.fields);
    // Without a known language the initial selection of the layout stays.
    if (loaded.selectedLanguage)
        languageButton(*loaded.selectedLanguage)->setChecked(true);
    // setChecked() emits no clicked, so languageChosen() has not run and the enabled state must
    // come from the loaded values.
    enableSpreadsheetFields(loaded.spreadsheetFieldsEnabled);
}

// The final return also serves a value outside the enumeration, so callers can use the result
// without a null check of their own.
QRadioButton* SettingsWindow::languageButton(Language language) const {
    switch (language) {
    case Language::German:
        return germanButton_;
    case Language::English:
        return englishButton_;
    case Language::NotInstalled:
        break;
    }
    return notInstalledButton_;
}

// Disabled fields are read too, so the spreadsheet paths reach save() even while they cannot be
// edited.
SettingsFieldTexts SettingsWindow::fieldTexts() const {
    SettingsFieldTexts texts;
    for (std::size_t i = 0; i < fieldCount; ++i)
        texts.*fieldControls[i].text = fields_[i]->text();
    return texts;
}

void SettingsWindow::showFieldTexts(const SettingsFieldTexts& texts) {
    for (std::size_t i = 0; i < fieldCount; ++i)
        showWholeText(*fields_[i], texts.*fieldControls[i].text);
}

// With the table as it stands this touches indexes 2, 3 and 4 (excel, Macro and Macro1); the other
// fields keep their state.
void SettingsWindow::enableSpreadsheetFields(bool enabled) {
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (fieldControls[i].spreadsheetOnly)
            fields_[i]->setEnabled(enabled);
}

void SettingsWindow::languageChosen(Language language) {
    enableSpreadsheetFields(form_.chooseLanguage(language));
}

// With any other outcome nothing is emitted, and the typed texts stay in the fields.
void SettingsWindow::saveClicked() {
    if (form_.save(fieldTexts()) == SettingsForm::Outcome::CloseInfoThenSettings)
        emit saved();
}

void SettingsWindow::cancelClicked() {
    if (form_.cancel() == SettingsForm::Outcome::CloseSettingsThenInfo)
        emit cancelled();
}
